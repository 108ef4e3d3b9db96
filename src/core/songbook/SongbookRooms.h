#pragma once

#include <string>
#include <vector>

class ProfileFile;

// One room of the shop, as its guests' phones reach it: a name, the machine
// its songs are sent to (a machine selection: a maker 0 to 6, or 10·s for
// integrated system s), the port COM1 to COM4 the frames go out on, and the
// token that is the room's address. The token is printed on the room's table
// in its QR code; anyone at the table may know it, nobody else.
struct SongbookRoom {
    int id = 0; // the room's own number, kept by its requests; never reused
    std::string name; // Shift-JIS
    int machine = -1;
    int port = 0;
    std::string token; // 32 lower-case hex digits

    bool operator==(const SongbookRoom&) const = default;
};

// The song book's settings: whether the server runs, where it listens, and
// the rooms.
struct SongbookSetup {
    bool enabled = false;
    int port = 8080;
    std::string address; // empty: every address of the machine
    std::vector<SongbookRoom> rooms;
    // The counter of room ids: this id and those above were never given.
    // Requests outlive their room in the file, so an id once given is not
    // given again, not even after its room was removed.
    int nextRoomId = 1;

    bool operator==(const SongbookSetup&) const = default;

    // The room with this id, or null.
    const SongbookRoom* Room(int id) const;
    // The id the next room added takes: the counter, or one above the
    // largest id of the rooms should they be ahead of it.
    int NextRoomId() const;
    // Gives that id to a new room and moves the counter past it.
    int TakeRoomId();
};

// Reads section "Songbook" and the room sections. A room without a port
// takes defaultPort (the document's current port); a room without a valid
// token is dropped, so that no room is reachable by a guessable address;
// its id is not given again all the same.
SongbookSetup LoadSongbookSetup(const ProfileFile& settings, int defaultPort);

// Writes them (pending until the file's Flush); room sections beyond the
// rooms written are removed.
void WriteSongbookSetup(ProfileFile& settings, const SongbookSetup& setup);

// The address the server binds: the setting, or all addresses.
std::string BindAddress(const SongbookSetup& setup);
