#pragma once

// Sizes shared by the descriptions, the transfer objects and the GPU records.
constexpr int MAX_OBJECT_CONNECTIONS = 6;     // also the number of connection weights of a neural network
constexpr int STANDARD_NEURONS_PER_CELL = 8;  // signal channels of a cell
constexpr int MEMORY_NEURONS_PER_CELL = 4;
constexpr int NEURAL_NET_OUTPUTS = 12;  // rows of the weight matrix, biases and activation functions
constexpr int NEURAL_NET_INPUTS = 16;   // columns of the weight matrix
constexpr int MAX_BRANCHES = 6;         // of a constructor
// Mutations grow no gene beyond this; they shrink genes while the cells built from them live on.
constexpr int MAX_NODES_PER_GENE = 2000;
