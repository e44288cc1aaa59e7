/*
 * Turns a help-text id into the tooltip text shown for it. The numeric value of the id is the
 * position in one constant table, so the order of the entries has to follow the order of the ids;
 * the number ranges in the table's comments help to find a place. Adjacent string literals are
 * joined by the compiler and a comma ends an entry, so a lost comma would merge two texts and
 * shift the ones behind it.
 */
#include "HelpTextTable.h"

#include <array>
#include <string_view>

namespace
{
    // Option lists put each option on its own line behind the chevron glyph U+F054 of the icon font.
    constexpr std::array<std::string_view, 162> HelpTexts = {
        // 0 - 11: objects and connections
        "Unique 64 bit id of the object. It is assigned by the simulation and cannot be changed.",
        "This cell is the seed of the spawning point with this id. It builds the creatures of the spawning point and is controlled by it.",
        "Position of the object in world coordinates.",
        "Velocity of the object in world units per time step.",
        "Resistance of the object against deformation of its connections.",
        "Customization color of the object. Many simulation parameters can be defined per color.",
        "A static object is immortal and not affected by forces. It does not age and keeps its velocity, so it stays in place as long as the velocity is zero.",
        "If enabled, the object can spontaneously form new connections on contact. It is sufficient if one of the two objects is sticky.",
        "Type of the object.\n\uF054 Solid: inorganic rigid particle. It blocks the scan rays of sensor cells.\n\uF054 Fluid: inorganic freely flowing "
        "particle without connections.\n\uF054 Free cell: organic substance without a genome. It can serve as food.\n\uF054 Cell: cell of a creature with "
        "genome, neural network and cell type.",
        "Id of the object that is attached by this connection.",
        "Reference distance of the connection. A deviation of the actual distance generates restoring forces.",
        "Reference angle between this connection and the previous one. A deviation generates restoring forces.",
        // 12 - 18: energy particles, solids, fluids and free cells
        "Unique 64 bit id of the energy particle. It is assigned by the simulation and cannot be changed.",
        "Energy carried by the particle. It is absorbed by the objects that the particle hits.",
        "Energy stored in the solid particle.",
        "Energy stored in the fluid particle.",
        "Additional brightness of the fluid particle during rendering.",
        "Energy of the free cell. Below the minimum cell energy the cell decays.",
        "Age of the free cell in time steps.",
        // 19 - 32: cells
        "Energy that keeps the cell alive and can be used for constructing new cells. Below the minimum cell energy the cell starts dying.",
        "Unprocessed energy. Cells gain raw energy by absorbing energy particles and by attacks. Digestor cells convert it into usable energy.",
        "Angle between the first connection and the front direction of the creature. It orients muscle, sensor and communicator cells.",
        "Age of the cell in time steps.",
        "State of the cell in its life cycle.\n\uF054 Ready: The cell is in normal operating mode. Neural networks and additional cell functions can be "
        "executed.\n\uF054 Under construction: The cell belongs to an unfinished construction and is inactive.\n\uF054 Being activated: Transitional state "
        "after the construction. The cell becomes ready in the next step.\n\uF054 Dying: The cell decays with the probability given by the simulation "
        "parameter 'Decay rate of dying cells'.\n\uF054 Instant dying: The cell is removed in the next time step.",
        "Index of the genome node from which this cell was built.",
        "Index of the gene from which this cell was built.",
        "Index of the concatenation in which this cell was built.",
        "Index of the branch in which this cell was built.",
        "Identifies the branch construction in which this cell was built. Cells of the same creature with the same value belong to the same construction.",
        "Remaining time steps until the cell starts executing its function. As long as the value is greater than 0, the cell is inactive.",
        "Marks the head cell of the creature. Cells that lose connection to head cells die off.",
        "Function that the cell performs after its neural network has been executed.\n\uF054 Base: No special function. Only the neural network is "
        "evaluated.\n\uF054 Depot: Stores usable energy and releases it again on demand. A positive signal in channel #0 stores energy, a negative one "
        "releases it.\n\uF054 Sensor: Scans the environment and reports direction, distance and mass of a match.\n\uF054 Generator: Generates a periodic "
        "signal.\n\uF054 Attacker: Steals energy from free cells or from cells of other creatures.\n\uF054 Injector: Injects its own genome into a foreign "
        "cell that has a constructor.\n\uF054 Muscle: Generates movement by bending connections, changing their length or accelerating the cell "
        "directly.\n\uF054 Defender: Protects its creature against attacker or injector cells of other creatures.\n\uF054 Reconnector: Establishes or removes "
        "connections to other objects.\n\uF054 Detonator: Explodes after a countdown and pushes away surrounding objects.\n\uF054 Digestor: Converts raw "
        "energy into usable energy and conducts it to other digestor cells.\n\uF054 Memory: Delays, records, stores or smooths the signal.\n\uF054 "
        "Communicator: Transmits the signal to communicator cells of other creatures.\n\uF054 Void: Dissolves immediately after the cell network is finished "
        "and passes its energy to the neighboring cells. Serves as temporary scaffolding for constructing complex shapes.",
        "If enabled, the cell can build other cells specified by a gene.",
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
        "Probability per node and connection that the weight of that connection in the neural network is changed.",
        "Standard deviation of the Gaussian change of the connection weight. The result is limited to [-2, 2].",
        "Probability per node and neuron that the neuron is changed.",
        "Standard deviation of the Gaussian change of every input weight of the neuron. The result is limited to [-2, 2].",
        "Standard deviation of the Gaussian change of the bias of the neuron. The result is limited to [-2, 2].",
        "Probability that the activation function of the neuron is replaced by a randomly chosen one, which can also be the same.",
        "Probability per node that the properties of its cell type are changed.",
        "Standard deviation of the Gaussian change of the numeric properties, relative to the value range of each property.",
        "Probability that a switch or a selection of the cell type properties is changed, such as a color or lineage restriction. The mode of the cell type is "
        "changed by a separate mutation.",
        "Probability per gene that its geometry is changed.",
        "Standard deviation of the Gaussian change of the stiffness, relative to its value range. The connection distance is not mutated.",
        "Probability that the shape generator of the gene is replaced by a different one. With the same probability, 'Restart construction' is switched at a "
        "random node of the gene other than the first.",
        "Probability per node that the mode of its cell type is switched to a different one. The mode-specific properties are reset to their default values; "
        "cell types without a mode stay unchanged.",
        "Probability per node that its cell type is replaced by a different one, with all properties reset to their default values. Void nodes are not "
        "affected. With the same probability the switch 'Homogeneous cell type' of the gene is toggled.",
        "Probability per genome that one used customization color is replaced everywhere by another one. Which replacements are permitted is defined by the "
        "simulation parameter 'Customization transition matrix'.",
        "Probability per node that its customization color is replaced by another one. Which replacements are permitted is defined by the simulation parameter "
        "'Customization transition matrix'.",
        "Probability per node that it is toggled between void and a random other cell type. The first and the last node of a gene are not affected.",
        "Probability per gene that a new node is appended at its beginning or at its end. The new node has a random cell type. With equal probability, it "
        "starts with the default neural network and default properties or with random ones. In half of the cases, the nodes after it get random connection "
        "weights for it, so that they can receive its signals.",
        "Probability per insertion position that a new node is inserted there. The new node has a random cell type. With equal probability, it starts with the "
        "default neural network and default properties or with random ones. In half of the cases, the nodes after it get random connection weights for it, so "
        "that they can receive its signals.",
        "Probability per gene that its first or its last node is removed. The last remaining node of a gene is always kept.",
        "Probability per node that it is removed. The last remaining node of a gene is always kept.",
        "Probability per gene that a new gene consisting of a single node is created. A randomly chosen node of the triggering gene becomes a constructor that "
        "builds the new gene. Nodes whose cell type is void cannot become a constructor. The new node has a random cell type. With equal probability, it "
        "starts with the default neural network and default properties or with random ones. In half of the cases, the constructor gets random connection "
        "weights for the new node.",
        "Probability per gene that it is duplicated. Only genes that are referenced at least twice are duplicated; one of these references then points to the "
        "copy.",
        "Probability per gene that it is deleted. At least one gene is kept. A reference to a deleted gene switches off the referencing constructor and points "
        "a referencing injector to the first gene.",
        "Probability per gene that it is swapped with another randomly chosen gene. The gene indices stay the same, so every reference to one of the two genes "
        "now addresses the other one. A gene takes part in at most one swap per mutation pass.",
        "Probability per gene that a contiguous section of its nodes is copied into a randomly chosen gene, which can also be the gene itself.",
        "Probability per gene that a contiguous section of its nodes is moved into a randomly chosen gene. At least one node stays behind.",
        "Probability per gene that it is rolled out. The gene then contains several copies of its nodes, each starting with 'Restart construction', and its "
        "constructors build it correspondingly fewer times. The built structure stays the same, but the copies can evolve separately.",
        "Probability per gene that it is compacted, the reverse of a roll out. If the nodes before the first 'Restart construction' fit into the gene a whole "
        "number of times, the gene is cut back to them and its constructors build it correspondingly more often. Differences between the copies are lost.",
        "Probability per node that the constructor properties of the node are changed.",
        "Standard deviation of the Gaussian change of the numeric constructor properties, relative to the value range of each property.",
        "Probability that a switch or a selection of the constructor is changed.",
        "Probability that the constructor of the node is switched on or off.",
        // 76 - 79: nodes
        "Angle of the cell built from the node relative to the previous cell of the gene.",
        "When active, the construction of the gene starts again after the last node has been built.",
        "Customization color of the cell built from the node.",
        "Whether the node holds a constructor that builds a further gene.",
        // 80 - 87: constructors
        "If set, the constructor triggers itself every n time steps, with a phase that differs per creature. Without a value it has to be triggered via "
        "channel #0.",
        "Angle by which the first constructed cell deviates from the middle of the largest gap between the connections of the constructor cell. It is only "
        "evaluated for the first cell of the first concatenation in the first branch.",
        "Determines how much energy the constructor cell raises for a construction.\n\uF054 Cell only: only the energy of the constructed cell itself.\n\uF054 "
        "Transitive cells: additionally the energy reserve of a constructed constructor cell, unless that constructor references the first gene. The reserve "
        "covers the cells of the gene that constructor references, or every cell reachable from it when that constructor also uses 'Transitive cells'.\n\uF054 "
        "Free: cells are built without energy cost. The setting falls back to 'Cell only' after the first completed offspring and cannot be used in a genome.",
        "Energy reserve of the constructor cell. It is used up for the construction before the usable energy of the cell. External energy inflow is credited "
        "here.",
        "If enabled, the offspring detaches from the constructor cell after the last cell has been built.",
        "Number of cell networks that the constructor builds next to each other from the same gene.",
        "How often the gene is built in a row, each attached to the previous one.",
        "Index of the gene that the constructor builds.",
        // 88 - 135: cell types
        "Maximum usable energy that the depot can store.",
        "Usable energy that is currently stored in the depot.",
        "If enabled, the sensor scans in every cycle. Otherwise it only scans when channel #0 exceeds the trigger threshold.",
        "If enabled, attacker cells of the same creature in 'Creature' mode may attack the creatures this sensor detects in 'Detect creature' mode. These are "
        "the match and up to 3 further matching creatures near the match. Only the scan of the current cycle counts.",
        "Selects what the sensor scans for.\n\uF054 Detect energy: searches for accumulations of energy particles.\n\uF054 Detect solid: searches for solid "
        "particles.\n\uF054 Detect free cell: searches for accumulations of free cells.\n\uF054 Detect creature: searches for cells of other creatures.",
        "Minimum density of energy particles that is required for a match. The value lies between 0 and 1.",
        "Minimum density of free cells that is required for a match. The value lies between 0 and 1.",
        "Objects that are closer than this distance are not detected.",
        "Objects that are farther away than this distance are not detected. The simulation parameter 'Radius' of the sensor cell type limits the range "
        "additionally.",
        "Only objects with one of the selected customization colors are detected.",
        "Restricts the detection to the relationship with the own creature.\n\uF054 No: the lineage is not taken into account.\n\uF054 Same lineage: only "
        "creatures of the own lineage are detected.\n\uF054 Other lineage: only creatures of a foreign lineage are detected.",
        "Only creatures with at least this number of cells are detected. Without a value there is no lower limit.",
        "Only creatures with at most this number of cells are detected. Without a value there is no upper limit.",
        "If enabled, the generated value is added to channel #0 instead of overwriting it.",
        "Lower level of the generated signal.",
        "Upper level of the generated signal.",
        "Shifts the phase of the signal by this number of time steps.",
        "Shape of the generated signal.\n\uF054 Square signal: the maximum value is output in the first half of the period and the minimum value in the second "
        "half.\n\uF054 Sawtooth signal: the output rises linearly from the minimum to the maximum value over the period.",
        "Length of one period in time steps.",
        "Selects the targets of the attack. The stolen energy is added to the own raw energy.\n\uF054 Free cell: steals energy from free cells within the "
        "attack radius.\n\uF054 Creature: steals energy from cells of other creatures. Only creatures that a sensor cell of the same creature has detected and "
        "tagged in the current cycle are attacked.",
        "Only free cells with one of the selected customization colors are attacked.",
        "Gene index that is set in the constructor of the injected cell. It determines which gene is built there.",
        "Selects how the muscle generates movement. Bending and crawling act on the first connection.\n\uF054 Auto bending: bends back and forth on its own "
        "between the angle limits. Channel #1 sets the target direction.\n\uF054 Manual bending: the bending direction follows the sign of channel #0.\n\uF054 "
        "Angle bending: bends towards the direction given in channel #1 and turns the front direction along with it.\n\uF054 Auto crawling: changes the "
        "connection length back and forth on its own.\n\uF054 Manual crawling: the change of the connection length follows the sign of channel #0.\n\uF054 "
        "Direct movement: accelerates the cell directly in the direction given in channel #1.",
        "Maximum deviation from the initial angle, as a fraction of the available angular range.",
        "Distributes the speed between the forward and the backward stroke. Since the faster stroke generates more thrust, this determines the direction of "
        "movement. At 0.5 both strokes cancel each other out.",
        "Distributes the speed between the attracting and the repelling bending direction.",
        "Maximum change of the connection length, relative to its initial value.",
        "Selects against which foreign cells the creature is protected. Only the affected cell itself and its directly connected cells count.\n\uF054 "
        "Anti-attacker: reduces the energy that attacker cells can steal from the own creature.\n\uF054 Anti-injector: increases the energy cost for injector "
        "cells that target the own creature.",
        "Selects the objects with which connections are established. A positive value in channel #0 creates a connection, a negative one removes all "
        "connections to objects that do not belong to the own creature.\n\uF054 Solid: connections with solid particles.\n\uF054 Free cell: connections with "
        "free cells.\n\uF054 Creature: connections with cells of other creatures.",
        "Connections are only established with objects of the selected customization colors.",
        "Restricts the connections to the relationship with the own creature.\n\uF054 No: the lineage is not taken into account.\n\uF054 Same lineage: "
        "connections only with creatures of the own lineage.\n\uF054 Other lineage: connections only with creatures of a foreign lineage.",
        "Connections are only established with creatures that have at least this number of cells. Without a value there is no lower limit.",
        "Connections are only established with creatures that have at most this number of cells. Without a value there is no upper limit.",
        "State of the detonator.\n\uF054 Ready: waiting for a trigger via channel #0.\n\uF054 Activated: the countdown is running.\n\uF054 Exploded: the "
        "detonator has already detonated and stays inactive.",
        "Number of cycles until the explosion after the trigger. One cycle comprises 6 time steps.",
        "Determines how much raw energy the cell can take in from connected cells and pass on to connected digestor cells instead of converting it. It is "
        "scaled by the simulation parameter 'Max raw energy conductivity'. Complementary to 'Energy conversion'.",
        "Determines how much raw energy the cell converts into usable energy per time step. It is scaled by the simulation parameter 'Max raw energy "
        "conversion'. Complementary to 'Energy conductivity'.",
        "Selects how the signal is stored.\n\uF054 Signal delay: outputs the signal again after a fixed number of cycles.\n\uF054 Signal recorder: records the "
        "signal into the buffer or plays it back, controlled by the sign of channel #0.\n\uF054 Signal storage: addresses one buffer entry via the absolute "
        "value of channel #0 and reads or overwrites it.\n\uF054 Signal integrator: outputs a running average of the signal.",
        "Number of cycles by which the signal is delayed. It also determines the size of the ring buffer.",
        "If enabled, the cell only reads from the signal buffer and never overwrites it.",
        "Weight of the current signal in the running average. At 0 the stored value is frozen, at 1 there is no smoothing.",
        "Selects the channels that are overwritten with the stored values. The remaining channels are passed through unchanged.",
        "Opens the editor for the stored signal entries.",
        "Selects the role in the communication. It only takes place between different creatures and requires a valid front direction on both sides.\n\uF054 "
        "Send: transmits all own channels to the receivers in range. Requires a trigger via channel #0. Channel #1 encodes the direction of the information "
        "source and channel #3 its distance (1 = close, 0.5 = 128, 0 = infinitely far).\n\uF054 Receive: takes over the channels of a sender whose information "
        "source is at least as close as the one in the own channel #3, so the closest source wins. Channel #1 is converted so that it points from the own "
        "position to the information source, and the distance in channel #3 grows by the distance to the sender.",
        "Radius within which receiver cells are addressed.",
        "If enabled, only receivers are addressed whose direction deviates by more than 100 degrees from the direction that is encoded in channel #1. The "
        "information thus always moves away from its source.",
        "Only signals from senders with one of the selected customization colors are accepted.",
        "Restricts the reception to the relationship with the own creature.\n\uF054 No: the lineage is not taken into account.\n\uF054 Same lineage: only "
        "senders of the own lineage are accepted.\n\uF054 Other lineage: only senders of a foreign lineage are accepted.",
        // 136 - 138: signals and the neural network
        "Value of the signal channel. It is the output of the neural network and the input for the connected cells.",
        "Value of the memory neuron. It is retained across cycles and is only recalculated when the gate input exceeds the trigger threshold.",
        "Weights with which the signals of the neighbouring cells enter the neural network of the cell.",
        // 139 - 148: creatures
        "Unique 64 bit id of the creature.",
        "Number of times the genome has been passed on to an offspring.",
        "Number of cells that currently belong to the creature.",
        "Id of the lineage. Creatures with the same id count as related. A new id is assigned as soon as the accumulated mutations exceed the simulation "
        "parameter 'New lineage threshold'.",
        "Accumulated mutations since the current lineage was formed.",
        "Accumulated mutations over the entire ancestry. This value is never reset.",
        "Name of the genome from which the creature is built.",
        "If active, injector cells cannot overwrite the genome of this creature.",
        "If active, the mutation rates stored in the genome are themselves subject to mutation.",
        "Opens the genome of the creature in the genome editor.",
        // 149 - 161: spawning points
        "Unique 64 bit id of the spawning point.",
        "Position of the spawning point in world coordinates. New creatures are built here.",
        "Velocity of the spawning point. Its seed moves along with it and pulls the creature under construction, until the creature is released.",
        "Fixed: only the user changes the genome list.\nCollecting: the spawning point also adds the genomes of randomly chosen creatures to the list.",
        "If enabled, the spawning point builds one creature at a time and releases it when it is finished. If disabled, one creature grows attached to a cell "
        "at the spawning point and is built again from a random genome of the list as soon as it gets separated.",
        "Minimum number of time steps between two creatures. A new seed is only placed when the previous creature has been released. It starts building when "
        "it has received the energy for the whole creature from the external energy pool. Only applies with separation.",
        "How often the gene is built in a row, each attached to the previous one. With separation, the creature is released after the last repetition. With "
        "infinitely many repetitions, it grows until it gets separated.",
        "Number of time steps between the construction of two cells of a creature.",
        "Maximum number of genomes in the list. A new genome replaces the oldest one when the list is full.",
        "Only genomes without other colors than these are added to the list.",
        "Color of the spawning point. Its seeds receive energy according to the simulation parameter 'Inflow for spawning points' of this color.",
        "Radius of the circle that marks the spawning point in the world.",
        "The spawning point builds each creature from a randomly chosen genome of this list. Injector cells cannot change the genomes. Spawned creatures count "
        "their generations on from the generation of their genome, which is 0 for genomes from the editor.",
    };
}

// Ties the declared table size to the id with the highest position: that id has to have the value
// 161, as 161 + 1 = 162. Adding an id therefore means raising the array size and inserting the
// text at the position equal to the id's value; if the new id goes behind the current last one,
// this line has to name it instead. The order of the texts is not part of the comparison, so it
// needs care when entries are moved.
static_assert(HelpTexts.size() == static_cast<size_t>(HelpTextId::SpawningPointGenomeList) + 1, "one text per help-text id");

// Looks the text up by position, without a search. For example, an id with the value 2 yields
// "Position of the object in world coordinates.". The result is a string of its own, so the caller
// may keep or change it without touching the table, and line breaks and chevron glyphs are passed
// on as they stand in the entry.
std::string getTooltipText(HelpTextId helpTextId)
{
    // at checks the range: a value of 162 or more, cast from an integer for instance, throws
    // std::out_of_range instead of reading past the table. The explicit std::string is needed
    // because a string_view does not convert to a string implicitly.
    return std::string(HelpTexts.at(static_cast<size_t>(helpTextId)));
}
