/*
 * Reads and writes the song book's settings in a profile file: whether it is on, its port and
 * address, the rooms, one numbered section each, and the room-id counter. Loading clamps the room
 * count, skips rooms with a malformed token or an id already taken, and still moves the counter
 * past every id it reads. Writing stores the rooms in vector order, then removes the leftover
 * sections that follow them. NextRoomId only reads the counter; TakeRoomId also advances it.
 */
#include "songbook/SongbookRooms.h"

#include <algorithm>
#include <limits>

#include "settings/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "songbook/RoomToken.h"

using namespace Settings;

namespace {

// Room sections beyond the count are looked for this far, so that a file
// whose count was lowered by hand loses its stale rooms at the next write.
constexpr int kMaxRooms = 999;

std::string RoomSection(int number)
{
    return Numbered(kRoomSection, number);
}

// The id after this one; the largest id there can be stays as it is.
int IdAfter(int id)
{
    // Stopping at the int maximum avoids signed overflow: IdAfter(5) is 6, IdAfter(INT_MAX) is
    // INT_MAX.
    return id < std::numeric_limits<int>::max() ? id + 1 : id;
}

} // namespace

const SongbookRoom* SongbookSetup::Room(int id) const
{
    // A linear search, so the first room with the id wins; the pointer is only good until rooms
    // changes.
    const auto found = std::find_if(
        rooms.begin(), rooms.end(), [id](const SongbookRoom& room) { return room.id == id; });
    return found != rooms.end() ? &*found : nullptr;
}

int SongbookSetup::NextRoomId() const
{
    // A counter of 0 or below counts as 1. With counter 3 and rooms 2 and 7 the result is 8.
    int next = std::max(nextRoomId, 1);
    for (const SongbookRoom& room : rooms)
        next = std::max(next, IdAfter(room.id));
    return next;
}

int SongbookSetup::TakeRoomId()
{
    const int id = NextRoomId();
    // With the example above, the new room gets 8 and the counter becomes 9.
    nextRoomId = IdAfter(id);
    return id;
}

SongbookSetup LoadSongbookSetup(const ProfileFile& settings, int defaultPort)
{
    SongbookSetup setup;
    setup.enabled = settings.GetInt(kSongbook, kSongbookEnabled, kDefaultSongbookEnabled) != 0;
    setup.port = settings.GetInt(kSongbook, kSongbookPort, kDefaultSongbookPort);
    setup.address = settings.GetString(kSongbook, kSongbookAddress, "");
    // A negative or missing count reads no rooms; a count above 999 reads only 999.
    const int count = std::clamp(settings.GetInt(kSongbook, kSongbookRoomCount, 0), 0, kMaxRooms);
    // A file written before the counter was kept starts above its rooms,
    // those dropped here included: their requests may still wait.
    setup.nextRoomId = std::max(settings.GetInt(kSongbook, kSongbookNextRoomId, 1), 1);
    for (int number = 1; number <= count; ++number) {
        const std::string section = RoomSection(number);
        SongbookRoom room;
        // A section without an id takes its section number.
        room.id = settings.GetInt(section, kRoomId, number);
        setup.nextRoomId = std::max(setup.nextRoomId, IdAfter(room.id));
        room.name = settings.GetString(section, kRoomName, "");
        room.machine = settings.GetInt(section, kRoomMaker, kDefaultMaker);
        room.port = settings.GetInt(section, kRoomPort, defaultPort);
        room.token = settings.GetString(section, kRoomToken, "");
        // Room() looks only among the rooms kept so far, so of two sections with the same id the
        // earlier one stays.
        if (!RoomToken::IsWellFormed(room.token) || setup.Room(room.id) != nullptr)
            continue;
        setup.rooms.push_back(std::move(room));
    }
    return setup;
}

void WriteSongbookSetup(ProfileFile& settings, const SongbookSetup& setup)
{
    settings.WriteInt(kSongbook, kSongbookEnabled, setup.enabled ? 1 : 0);
    settings.WriteInt(kSongbook, kSongbookPort, setup.port);
    settings.WriteString(kSongbook, kSongbookAddress, setup.address);
    // Rooms past the 999th are not written.
    const int count = static_cast<int>(std::min<std::size_t>(setup.rooms.size(), kMaxRooms));
    settings.WriteInt(kSongbook, kSongbookRoomCount, count);
    // The computed id is written instead of the raw counter, so the file's counter lies past every
    // room written even if the counter lagged behind them.
    settings.WriteInt(kSongbook, kSongbookNextRoomId, setup.NextRoomId());
    for (int number = 1; number <= count; ++number) {
        const SongbookRoom& room = setup.rooms[static_cast<std::size_t>(number - 1)];
        const std::string section = RoomSection(number);
        settings.WriteInt(section, kRoomId, room.id);
        settings.WriteString(section, kRoomName, room.name);
        settings.WriteInt(section, kRoomMaker, room.machine);
        settings.WriteInt(section, kRoomPort, room.port);
        settings.WriteString(section, kRoomToken, room.token);
    }
    // Removal stops at the first section with no token. With 3 rooms written over a file that had
    // 5, sections 4 and 5 go and the loop stops at 6.
    for (int number = count + 1; number <= kMaxRooms; ++number) {
        if (!settings.HasKey(RoomSection(number), kRoomToken))
            break;
        settings.RemoveSection(RoomSection(number));
    }
}

std::string BindAddress(const SongbookSetup& setup)
{
    return setup.address.empty() ? std::string("0.0.0.0") : setup.address;
}
