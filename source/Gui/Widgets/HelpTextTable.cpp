#include "HelpTextTable.h"

#include <array>
#include <string_view>

namespace
{
    // Option lists put each option on its own line behind the chevron glyph U+F054 of the icon font.
    constexpr std::array<std::string_view, 162> HelpTexts = {
        // 0 - 11: objects and connections
        "Unique 64 bit id of the object. It is assigned by the simulation and cannot be changed.",
        "Seed of the random numbers of the spawning point. Equal seeds produce equal sequences of creatures.",
        "Position of the object in world coordinates.",
        "Velocity of the object in world units per time step.",
        "Stiffness of the object. It determines how strongly the object keeps the reference distances and angles of its connections.",
        "Customization color of the object. It is used for rendering and can be used by cell types that distinguish colors.",
        "A static object does not move. It is not affected by forces, but other objects collide with it.",
        "A sticky object forms connections to other sticky objects that touch it.",
        "Type of the object.\n\uF054 Solid: inorganic rigid particle. It blocks the scan rays of sensor cells.\n\uF054 Fluid: inorganic freely flowing "
        "particle without connections.\n\uF054 Free cell: organic substance without a genome. It can serve as food.\n\uF054 Cell: cell of a creature with "
        "genome, neural network and cell type.",
        "Id of the object at the other end of the connection.",
        "Distance that the connection tries to keep between the two objects.",
        "Angle between this connection and the next connection of the object that the connection tries to keep.",
        // 12 - 18: energy particles, solids, fluids and free cells
        "Unique 64 bit id of the energy particle. It is assigned by the simulation and cannot be changed.",
        "Energy carried by the particle. It is absorbed by the objects that the particle hits.",
        "Energy stored in the solid particle.",
        "Energy stored in the fluid particle.",
        "Glow of the fluid particle. Glowing particles are rendered brighter.",
        "Energy of the free cell. Cells that digest the free cell gain this energy.",
        "Number of time steps that the free cell has existed.",
        // 19 - 32: cells
        "Energy that the cell can use for its functions and for the construction of offspring.",
        "Energy that the cell has taken in but not yet converted into usable energy.",
        "Angle of the front of the cell relative to its first connection. Directional cell types use it as their forward direction.",
        "Number of time steps that the cell has existed.",
        "State of the cell.\n\uF054 Ready: the cell is complete and works.\n\uF054 Under construction: the cell is still being built by a constructor.\n\uF054 "
        "Being activated: the cell was just completed and becomes ready in the next time step.\n\uF054 Dying: the cell decays gradually and passes its state "
        "on to connected cells.\n\uF054 Instant dying: the cell is removed in the next time step.",
        "Index of the node in the gene from which the cell was built.",
        "Index of the gene from which the cell was built.",
        "Index of the repetition of the gene within its concatenation in which the cell was built.",
        "Index of the branch of the gene in which the cell was built.",
        "Id of the construction process that built the cell. Cells of the same construction share it.",
        "Number of time steps until the cell executes its function again.",
        "The head cell is the first cell of a creature. It carries the genome of the creature.",
        "Function of the cell.\n\uF054 Base: no function of its own; it only passes signals on.\n\uF054 Depot: stores energy and hands it out to connected "
        "cells.\n\uF054 Sensor: scans the surroundings for energy, solids, free cells or creatures.\n\uF054 Generator: produces a periodic signal.\n\uF054 "
        "Attacker: takes energy from other cells or free cells.\n\uF054 Injector: injects a gene into other creatures.\n\uF054 Muscle: bends, crawls or moves "
        "the creature.\n\uF054 Defender: protects against attackers or injectors.\n\uF054 Reconnector: connects to and disconnects from nearby "
        "objects.\n\uF054 Detonator: explodes after a countdown.\n\uF054 Digestor: converts raw energy into usable energy.\n\uF054 Memory: delays, records, "
        "stores or integrates signals.\n\uF054 Communicator: sends signals to or receives signals from other creatures.\n\uF054 Void: a cell without function "
        "that is not constructed.",
        "Whether the cell holds a constructor that builds further cells from the genome.",
        // 33 - 37: genome header
        "Name of the genome. It is shown in the genome editor and in the statistics.",
        "Angle of the front of the creature that is built from the genome, relative to the first connection of its head cell.",
        "Number of time steps during which the creature is protected against injections of foreign genes.",
        "Whether the mutation rates themselves are mutated when the genome is copied.",
        "Opens the editor for all mutation rates. The number counts the mutation types with a probability above zero.",
        // 38 - 42: genes
        "Name of the gene. It is shown in the genome editor.",
        "Shape in which the nodes of the gene are arranged. The shape generator sets the angles of the nodes.",
        "Distance between the cells of the gene when they are connected.",
        "Stiffness of the cells built from the gene.",
        "When active, all nodes of the gene have the same cell type.",
        // 43 - 75: mutation rates
        "Probability per copied genome that a weight of the neural network is changed.",
        "Standard deviation of the Gaussian change of the connection weight. The result is limited to [-2, 2].",
        "Probability per copied genome that a neuron of the neural network is changed.",
        "Standard deviation of the Gaussian change of the input weights of a changed neuron.",
        "Standard deviation of the Gaussian change of the bias of a changed neuron.",
        "Probability per copied genome that the activation function of a neuron is replaced by a random one.",
        "Probability per copied genome that a numeric property of a cell type is changed.",
        "Relative standard deviation of the change of a numeric cell type property.",
        "Probability per copied genome that a switch of a cell type, such as an on or off setting, is flipped.",
        "Probability per copied genome that a geometry property of a gene, such as the connection distance, is changed.",
        "Standard deviation of the change of the stiffness of a gene.",
        "Probability per copied genome that the shape generator of a gene is replaced by another one.",
        "Probability per copied genome that the mode of a cell type is replaced by another mode of the same type.",
        "Probability per copied genome that the cell type of a node is replaced by a random cell type.",
        "Probability per copied genome that the customization color of the whole genome is replaced.",
        "Probability per copied genome that the customization color of a single node is replaced.",
        "Probability per copied genome that a node is switched between void and its cell type.",
        "Probability per copied genome that a new node is appended at the end of a gene.",
        "Probability per copied genome that a new node is inserted at a random place of a gene.",
        "Probability per copied genome that the last node of a gene is removed.",
        "Probability per copied genome that a random node of a gene is removed.",
        "Probability per copied genome that a new gene with random nodes is created.",
        "Probability per copied genome that a gene is duplicated.",
        "Probability per copied genome that a gene is deleted. The first gene is never deleted.",
        "Probability per copied genome that two genes swap their places.",
        "Probability per copied genome that a section of nodes is copied to another place.",
        "Probability per copied genome that a section of nodes is moved to another place.",
        "Probability per copied genome that the repetitions of a gene are rolled out into separate genes.",
        "Probability per copied genome that unused genes are removed and the rest are compacted.",
        "Probability per copied genome that a numeric property of a constructor is changed.",
        "Relative standard deviation of the change of a numeric constructor property.",
        "Probability per copied genome that a switch of a constructor is flipped.",
        "Probability per copied genome that a constructor is removed from a node or added to it.",
        // 76 - 79: nodes
        "Angle of the cell built from the node relative to the previous cell of the gene.",
        "When active, the construction of the gene starts again after the last node has been built.",
        "Customization color of the cell built from the node.",
        "Whether the node holds a constructor that builds a further gene.",
        // 80 - 87: constructors
        "Number of time steps between two automatic triggers of the constructor. Without automatic trigger the constructor waits for a signal on channel #0.",
        "Angle at which the first cell of the constructed gene is attached to the constructor cell.",
        "How the constructor pays for the cells it builds.\n\uF054 Cell only: the energy comes from the constructor cell alone.\n\uF054 Transitive cells: "
        "connected cells contribute energy as well.\n\uF054 Free: building costs nothing until the first offspring is complete.",
        "Energy that the constructor keeps in its cell and does not spend on construction.",
        "When active, the constructed cells are separated from the constructor when the gene is complete, forming a new creature.",
        "Number of branches in which the gene is constructed around the constructor cell.",
        "Number of times the gene is constructed in a row within each branch.",
        "Index of the gene that the constructor builds.",
        // 88 - 135: cell types
        "Maximum usable energy that the depot can store.",
        "Usable energy that is currently stored in the depot.",
        "When active, the sensor scans in every cycle. Otherwise it scans only when channel #0 exceeds the trigger threshold.",
        "When active, the sensor marks the creatures it detects, so that attackers of the same creature can target them.",
        "What the sensor looks for.\n\uF054 Detect energy: regions with a high density of energy particles.\n\uF054 Detect solid: solid particles.\n\uF054 "
        "Detect free cell: regions with a high density of free cells.\n\uF054 Detect creature: cells of other creatures.",
        "Minimum density of energy particles that counts as a match.",
        "Minimum density of free cells that counts as a match.",
        "Minimum distance of a match from the sensor cell.",
        "Maximum distance of a match from the sensor cell.",
        "Only objects with one of the selected colors are detected.",
        "Which creatures are detected by their lineage.\n\uF054 None: all creatures.\n\uF054 Same lineage: only creatures of the own lineage.\n\uF054 Other "
        "lineages: only creatures of other lineages.",
        "Only creatures with at least this number of cells are detected.",
        "Only creatures with at most this number of cells are detected.",
        "When active, the generated value is added to channel #0 instead of overwriting it.",
        "Lowest value of the generated signal.",
        "Highest value of the generated signal.",
        "Shift of the generated signal in time steps.",
        "Form of the generated signal.\n\uF054 Square signal: the highest value in the first half of the period, the lowest in the second.\n\uF054 Sawtooth "
        "signal: rises linearly from the lowest to the highest value in each period.",
        "Length of one period of the generated signal in time steps.",
        "What the attacker takes energy from.\n\uF054 Free cell: free cells near the attacker.\n\uF054 Creature: cells of other creatures near the attacker.",
        "Only objects with one of the selected colors are attacked.",
        "Index of the gene that the injector injects into other creatures.",
        "How the muscle moves the creature.\n\uF054 Auto bending: bends back and forth by itself.\n\uF054 Manual bending: bends as told by channel #0.\n\uF054 "
        "Angle bending: bends towards or away from the angle given by channel #0.\n\uF054 Auto crawling: changes its connection length back and forth by "
        "itself.\n\uF054 Manual crawling: changes its connection length as told by channel #0.\n\uF054 Direct movement: accelerates the cell in the direction "
        "given by channels #0 and #1.",
        "Maximum deviation of the bending angle as a fraction of the available range.",
        "Ratio between the forward and the backward stroke. At 0.5 both strokes cancel each other.",
        "Ratio between bending towards and away from the given angle.",
        "Maximum change of the connection length as a fraction of the reference distance.",
        "What the defender protects against.\n\uF054 Anti-attacker: weakens attacks on the creature.\n\uF054 Anti-injector: weakens injections into the "
        "creature.",
        "What the reconnector connects to.\n\uF054 Solid: solid particles.\n\uF054 Free cell: free cells.\n\uF054 Creature: cells of other creatures.",
        "Only objects with one of the selected colors are connected to.",
        "Which creatures are connected to by their lineage.\n\uF054 None: all creatures.\n\uF054 Same lineage: only creatures of the own lineage.\n\uF054 "
        "Other lineages: only creatures of other lineages.",
        "Only creatures with at least this number of cells are connected to.",
        "Only creatures with at most this number of cells are connected to.",
        "State of the detonator.\n\uF054 Ready: waiting for a trigger via channel #0.\n\uF054 Activated: the countdown is running.\n\uF054 Exploded: the "
        "detonator has already detonated and stays inactive.",
        "Number of cycles until the explosion after the trigger. One cycle comprises 6 time steps.",
        "Fraction of the raw energy of neighbouring cells that the digestor takes in per cycle.",
        "Fraction of the taken raw energy that the digestor converts into usable energy.",
        "What the memory does with the signals.\n\uF054 Signal delay: outputs the signals after a delay.\n\uF054 Signal recorder: records a sequence of "
        "signals and plays it back.\n\uF054 Signal storage: stores one signal and outputs it until it is overwritten.\n\uF054 Signal integrator: outputs a "
        "running average of the signals.",
        "Number of cycles by which the signals are delayed.",
        "When active, the memory only reads its stored entries and never overwrites them.",
        "Weight of the current signal in the running average. At 0 the stored value stays, at 1 nothing is smoothed.",
        "Channels that are overwritten with the stored values. The other channels pass through unchanged.",
        "Opens the editor for the stored signal entries of the memory.",
        "Role of the communicator.\n\uF054 Send: sends the signal of the cell to receivers nearby.\n\uF054 Receive: receives the signals of senders nearby.",
        "Distance up to which the communicator reaches other creatures.",
        "When active, only receivers deviating by more than 100 degrees from the direction encoded in channel #1 get the signal.",
        "Only senders with one of the selected colors are received.",
        "Which senders are received by their lineage.\n\uF054 None: all creatures.\n\uF054 Same lineage: only creatures of the own lineage.\n\uF054 Other "
        "lineages: only creatures of other lineages.",
        // 136 - 138: signals and the neural network
        "Value of the signal channel. Cells pass their signals on to connected cells in every cycle.",
        "Value that the neuron remembers from the previous cycle.",
        "Weights with which the signals of the neighbouring cells enter the neural network of the cell.",
        // 139 - 148: creatures
        "Unique id of the creature. It is assigned by the simulation and cannot be changed.",
        "Number of ancestors of the creature. The creatures placed by the user have generation 0.",
        "Number of cells of the creature.",
        "Id of the lineage of the creature. Offspring inherit it; a new lineage begins after a large mutation.",
        "Number of mutations since the lineage of the creature began.",
        "Number of mutations over the whole ancestry of the creature.",
        "Name of the genome of the creature.",
        "Number of time steps during which the creature is protected against injections of foreign genes.",
        "Whether the mutation rates of the creature are mutated when its genome is copied.",
        "Opens the genome of the creature in the genome editor.",
        // 149 - 161: spawning points
        "Unique id of the spawning point. It is assigned by the simulation and cannot be changed.",
        "Position of the spawning point in world coordinates.",
        "Velocity with which the spawned creatures start.",
        "Fixed: only the user changes the genome list.\nCollecting: the spawning point also adds the genomes of randomly chosen creatures to the list.",
        "Minimum distance between two creatures spawned by the spawning point.",
        "Number of time steps between two spawns.",
        "Number of creatures spawned at each spawn. 0 means no limit.",
        "Number of time steps between the construction of two cells of a spawned creature.",
        "Maximum number of genomes in the genome list.",
        "Only genomes of creatures with one of the selected colors are collected.",
        "Color in which the spawning point is rendered.",
        "Radius of the region in which the creatures are spawned.",
        "Genomes from which the spawning point creates creatures, chosen at random for each spawn.",
    };
}

std::string getTooltipText(uint32_t helpTextId)
{
    return std::string(HelpTexts.at(helpTextId));
}
