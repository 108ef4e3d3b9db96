/*
 * Converts request states to their lower-case names and checked integers back to states.
 */
#include "songbook/SongRequest.h"

std::string_view StateName(RequestState state)
{
    switch (state) {
    case RequestState::Waiting:
        return "waiting";
    case RequestState::Sent:
        return "sent";
    case RequestState::Declined:
        return "declined";
    }
    // A value outside the three named states falls back to "waiting".
    return "waiting";
}

std::optional<RequestState> StateFromNumber(int number)
{
    // Numbers outside the range from Waiting to Declined give nullopt instead of an unnamed enum
    // value.
    if (number < static_cast<int>(RequestState::Waiting)
        || number > static_cast<int>(RequestState::Declined))
        return std::nullopt;
    return static_cast<RequestState>(number);
}
