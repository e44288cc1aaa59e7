#pragma once

// Codes of the kinds of server resources, also sent as the form field "type" of an upload.
using NetworkResourceType = int;
enum NetworkResourceType_
{
    NetworkResourceType_Simulation = 0,
    NetworkResourceType_Genome = 1,
};
