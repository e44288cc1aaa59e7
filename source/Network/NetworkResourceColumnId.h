#pragma once

// Columns of the browser's resource table by which records can be sorted.
using NetworkResourceColumnId = int;
enum NetworkResourceColumnId_
{
    NetworkResourceColumnId_Timestamp = 0,
    NetworkResourceColumnId_UserName = 1,
    NetworkResourceColumnId_SimulationName = 2,
    NetworkResourceColumnId_Description = 3,
    NetworkResourceColumnId_Likes = 4,
    NetworkResourceColumnId_NumDownloads = 5,
    NetworkResourceColumnId_Width = 6,
    NetworkResourceColumnId_Height = 7,
    NetworkResourceColumnId_Particles = 8,
    NetworkResourceColumnId_FileSize = 9,
    NetworkResourceColumnId_Version = 10,
};
