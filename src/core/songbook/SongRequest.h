#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A guest's request waits until the staff send it or decline it.
enum class RequestState : int { Waiting = 0, Sent = 1, Declined = 2 };

// The state's name in the song book's answers: "waiting", "sent",
// "declined".
std::string_view StateName(RequestState state);
std::optional<RequestState> StateFromNumber(int number);

// One song a guest asked for from a room's page. Texts are Shift-JIS, as
// the catalogue held them when the request came in, so that the inbox can
// show the request after a restart even if the catalogue has changed.
struct SongRequest {
    std::int64_t id = 0; // increasing in the order the requests came in
    int roomId = 0;
    std::string roomName;
    int catalogueIndex = -1;
    std::string work;
    std::string category;
    std::string title;
    std::string singer;
    std::string number; // the number the room's machine had for the song
    std::string guestName; // optional, at most 20 characters
    std::string device; // the phone's own random mark, to show it its requests
    std::int64_t createdAt = 0; // seconds since 1970
    RequestState state = RequestState::Waiting;

    bool operator==(const SongRequest&) const = default;
};
