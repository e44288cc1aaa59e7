/*
 * Canned JSON answers for a resource list and a user list, held as raw strings that a test server
 * can return unchanged. Reaction counts come as an object when there are some and as an empty
 * array when there are none, so whatever reads them has to accept both shapes. The variables are
 * inline, which lets several test sources include the header and share one definition.
 */
#pragma once

#include <string>

// Ann's featured "Swarms/fish", Bob's public "walker", Ann's private "Swarms/draft", Ann's public
// "Swarms/eel" and Bob's public genome "seed"; Ann's three uploads take 1.5 MB.
inline std::string const ViewResourceListReply = R"([
    {"id": "17", "userName": "ann", "simulationName": "Swarms/fish", "timestamp": "2024-05-01 12:34:56",
     "likesByType": {"1": 2, "3": 1}, "numDownloads": 1234, "workspace": 1, "type": 0, "version": "5.0.0", "description": "A school",
     "width": 300, "height": 200, "particles": 1234567, "contentSize": 524288},
    {"id": "18", "userName": "bob", "simulationName": "walker", "timestamp": "2026-12-02 10:00:00",
     "likesByType": {"3": 3}, "numDownloads": 0, "workspace": 0, "type": 0, "version": "5.0.0", "description": "", "width": 100,
     "height": 50, "particles": 10, "contentSize": 2048},
    {"id": "19", "userName": "ann", "simulationName": "Swarms/draft", "timestamp": "2026-12-03 10:00:00",
     "likesByType": [], "numDownloads": 0, "workspace": 2, "type": 0, "version": "5.0.0", "description": "", "width": 100,
     "height": 50, "particles": 10, "contentSize": 524288},
    {"id": "21", "userName": "ann", "simulationName": "Swarms/eel", "timestamp": "2026-12-03 11:00:00",
     "likesByType": [], "numDownloads": 0, "workspace": 0, "type": 0, "version": "5.0.0", "description": "", "width": 100,
     "height": 50, "particles": 10, "contentSize": 524288},
    {"id": "20", "userName": "bob", "simulationName": "seed", "timestamp": "2026-12-04 10:00:00",
     "likesByType": [], "numDownloads": 0, "workspace": 0, "type": 1, "version": "5.0.0", "description": "", "width": 0,
     "height": 0, "particles": 3, "contentSize": 100}
])";
// Only ann has an entry here, although bob owns two of the resources above, so an owner in the
// resource list need not appear among the users.
inline std::string const ViewUserListReply = R"([
    {"userName": "ann", "starsReceived": 2, "starsGiven": 0, "timestamp": "2026-12-01 10:00:00", "online": false,
     "lastDayOnline": false, "timeSpent": 60, "gpu": ""}
])";
