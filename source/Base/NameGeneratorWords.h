/*
 * Holds the fixed vocabulary from which names are put together, as constant arrays built at
 * compile time. Four tables hold complete capitalised words; the other three hold the stems,
 * endings and epithets of Latin-style names. The entries are views of string literals, so they
 * stay valid for the whole run and need no allocation. Being inline, each table is one object
 * however many sources include it.
 */
#pragma once

#include <array>
#include <string_view>

// Word tables of the name generator; the order is part of the naming (entries are drawn by index).
namespace NameGeneratorWords
{
    // Singular and plural nouns are mixed (Dawn, Echoes), so a phrase built around an entry cannot
    // count on either number. The size must change along with the list: an 81st word does not
    // compile, while a removed word with the size left at 80 compiles and leaves an empty view at
    // index 79.
    inline constexpr std::array<std::string_view, 80> ThemeWords = {
        "Ascent",    "Ashes",       "Awakening", "Balance",    "Becoming",    "Beginnings", "Cascade",    "Cinders",   "Clamor",   "Cohesion",
        "Communion", "Convergence", "Dawn",      "Decay",      "Descent",     "Discord",    "Divergence", "Dominion",  "Drifters", "Dusk",
        "Echoes",    "Ember",       "Emergence", "Endurance",  "Entropy",     "Exodus",     "Expansion",  "Fervor",    "Flux",     "Fragments",
        "Genesis",   "Harmony",     "Hunger",    "Inception",  "Inheritance", "Instinct",   "Kinship",    "Lattice",   "Legacy",   "Lineage",
        "Longing",   "Memory",      "Mirage",    "Momentum",   "Multitude",   "Onset",      "Origin",     "Overture",  "Patience", "Persistence",
        "Progeny",   "Quiescence",  "Recursion", "Reflection", "Renewal",     "Resonance",  "Rift",       "Ruin",      "Scarcity", "Silence",
        "Solitude",  "Spiral",      "Stasis",    "Succession", "Surge",       "Symbiosis",  "Symmetry",   "Threshold", "Tremor",   "Turmoil",
        "Unfolding", "Unity",       "Upheaval",  "Vestiges",   "Vigil",       "Wake",       "Whispers",   "Wonder",    "Yearning", "Zenith",
    };

    // Alphabetical, so a word inserted in its place moves the later ones up by one: with a new
    // word before Abyss, index 99 would give Wetland instead of Wilds. A word appended at the end
    // leaves the existing indexes alone.
    inline constexpr std::array<std::string_view, 100> PlaceWords = {
        "Abyss",  "Archipelago", "Atoll",      "Badlands", "Barrens",   "Basin",   "Bayou",    "Bight", "Bloom",    "Bog",     "Brook",     "Canopy",
        "Canyon", "Cauldron",    "Cavern",     "Chasm",    "Cove",      "Cradle",  "Crater",   "Creek", "Crevice",  "Current", "Dell",      "Delta",
        "Depths", "Desert",      "Drift",      "Dunes",    "Estuary",   "Expanse", "Fen",      "Fjord", "Flats",    "Forest",  "Frontier",  "Garden",
        "Glade",  "Glen",        "Grotto",     "Grove",    "Gulf",      "Gully",   "Habitat",  "Haven", "Headland", "Heath",   "Highlands", "Hinterland",
        "Inlet",  "Isthmus",     "Jungle",     "Lagoon",   "Lowlands",  "Marsh",   "Meadow",   "Mire",  "Moor",     "Mouth",   "Narrows",   "Nursery",
        "Oasis",  "Outflow",     "Overgrowth", "Pass",     "Pasture",   "Plain",   "Plateau",  "Pool",  "Prairie",  "Quarry",  "Rapids",    "Ravine",
        "Reach",  "Reef",        "Ridge",      "Rise",     "Sanctuary", "Savanna", "Shallows", "Shelf", "Shoals",   "Shore",   "Sink",      "Slope",
        "Spring", "Steppe",      "Strait",     "Strand",   "Swamp",     "Terrace", "Thicket",  "Tide",  "Trench",   "Tundra",  "Vale",      "Valley",
        "Verge",  "Wastes",      "Wetland",    "Wilds",
    };

    // Participles (Drifting, Shattered) and nouns that can stand before another noun (Iron,
    // Velvet) are included. No word appears twice; under an even draw by index, a second copy
    // would double the chance of its word.
    inline constexpr std::array<std::string_view, 100> Adjectives = {
        "Abyssal",   "Amber",     "Ancient",  "Argent",    "Ashen",     "Azure",      "Barren",   "Blazing",     "Boundless", "Brackish",
        "Bristling", "Burnished", "Cerulean", "Charred",   "Cobalt",    "Coiled",     "Crimson",  "Crystalline", "Dappled",   "Dormant",
        "Drifting",  "Drowned",   "Dusky",    "Emerald",   "Endless",   "Ephemeral",  "Eternal",  "Feral",       "Fertile",   "Flickering",
        "Floating",  "Fractured", "Frozen",   "Gilded",    "Glacial",   "Gleaming",   "Gloaming", "Hidden",      "Hollow",    "Humming",
        "Immense",   "Indigo",    "Inverted", "Iron",      "Jagged",    "Lucent",     "Luminous", "Lush",        "Marbled",   "Molten",
        "Mossy",     "Murky",     "Nascent",  "Nether",    "Nocturnal", "Obsidian",   "Onyx",     "Opaline",     "Pale",      "Peculiar",
        "Primal",    "Quiet",     "Radiant",  "Rampant",   "Restless",  "Roaring",    "Rugged",   "Rusted",      "Sable",     "Salted",
        "Scarlet",   "Scorched",  "Serene",   "Shattered", "Shifting",  "Shrouded",   "Silent",   "Slumbering",  "Solitary",  "Sunken",
        "Swelling",  "Teeming",   "Tidal",    "Tranquil",  "Twilight",  "Twisted",    "Umbral",   "Unbound",     "Vast",      "Veiled",
        "Velvet",    "Verdant",   "Violet",   "Wandering", "Weathered", "Whispering", "Wild",     "Windswept",   "Withered",  "Woven",
    };

    // In the order of the Greek alphabet, so the index is the letter's position counted from 0:
    // Gamma is at 2, Omega at 23. Sorting the list like the other tables would break that
    // relation.
    inline constexpr std::array<std::string_view, 24> GreekLetters = {
        "Alpha", "Beta", "Gamma",   "Delta", "Epsilon", "Zeta",  "Eta", "Theta",   "Iota", "Kappa", "Lambda", "Mu",
        "Nu",    "Xi",   "Omicron", "Pi",    "Rho",     "Sigma", "Tau", "Upsilon", "Phi",  "Chi",   "Psi",    "Omega",
    };

    // Capitalised, because a prefix opens the genus name. Some end in a vowel (Chloro, Brachy),
    // some in a consonant (Crypt, Rhiz). Chloro with derma and Crypt with ella alternate at the
    // seam as they are; Chloro with ella and Crypt with derma do not, and depend on
    // joinGenusParts.
    inline constexpr std::array<std::string_view, 86> GenusPrefixes = {
        "Acantho", "Actino", "Amoebo",  "Anis",   "Arthro", "Aster", "Batho",  "Brachy", "Bryo",  "Callo",  "Campto", "Cerato", "Chaeto", "Chloro", "Chrys",
        "Cili",    "Cocco",  "Coel",    "Crypt",  "Cyan",   "Cycl",  "Cyst",   "Dendr",  "Derm",  "Desm",   "Dictyo", "Dino",   "Diplo",  "Echin",  "Ellips",
        "Erythro", "Eury",   "Flagell", "Gastro", "Glauc",  "Gono",  "Gymno",  "Halo",   "Haplo", "Helio",  "Hemi",   "Hetero", "Hexa",   "Hydro",  "Iso",
        "Lamin",   "Lepto",  "Lith",    "Lopho",  "Macro",  "Melan", "Merid",  "Meso",   "Micro", "Myco",   "Nemat",  "Noct",   "Ochro",  "Ocul",   "Oligo",
        "Ophi",    "Ortho",  "Pachy",   "Peri",   "Phyllo", "Placo", "Plano",  "Pleuro", "Polyp", "Proto",  "Pseud",  "Rhabdo", "Rhiz",   "Sarco",  "Scler",
        "Sphaer",  "Spir",   "Sten",    "Strept", "Tetra",  "Thall", "Thermo", "Trich",  "Vort",  "Xantho", "Zygo",
    };

    // Lower case, because a suffix continues the word that a prefix began. 17 start with a vowel
    // and 15 with a consonant, so both kinds of prefix find endings that fit unchanged. With 86
    // prefixes this makes 86 * 32 = 2752 pairs.
    inline constexpr std::array<std::string_view, 32> GenusSuffixes = {
        "alis", "anthus", "aria",  "aster", "cera", "cola",  "derma", "ella",  "ensis", "ia",    "ida",  "ina",   "ion",   "ium",   "morpha", "nema",
        "odes", "oides",  "opsis", "ora",   "osa",  "phaga", "phora", "phyta", "pora",  "ptera", "soma", "spira", "stoma", "thrix", "ura",    "zoa",
    };

    // Lower case, as the second word of a species name is written. The forms suit a feminine noun:
    // alba and aurea are feminine, while brevis and tenax serve masculine and feminine alike.
    inline constexpr std::array<std::string_view, 100> SpeciesEpithets = {
        "acuta",    "agilis",   "alba",     "ambigua", "amplexa",   "arcana",   "argentea",  "aspera",       "audax",     "aurea",      "avida",    "brevis",
        "caerulea", "callida",  "candida",  "capax",   "celata",    "cinerea",  "compacta",  "concava",      "crassa",    "cruenta",    "curiosa",  "densa",
        "dentata",  "dubia",    "edax",     "effusa",  "elegans",   "elongata", "errans",    "exigua",       "fallax",    "fecunda",    "ferox",    "fervida",
        "fissa",    "flava",    "fragilis", "frigida", "fugax",     "fulgens",  "furtiva",   "gelida",       "gibbosa",   "glabra",     "gracilis", "grandis",
        "hirsuta",  "horrida",  "humilis",  "ignava",  "immota",    "incerta",  "ingens",    "insatiabilis", "intrepida", "laevis",     "lenta",    "lucida",
        "lunata",   "maculata", "major",    "minor",   "mirabilis", "mobilis",  "mollis",    "mutabilis",    "nigra",     "nitida",     "nocturna", "notabilis",
        "nuda",     "obliqua",  "obscura",  "opaca",   "pallida",   "parva",    "patiens",   "perfida",      "placida",   "prolifera",  "prudens",  "pulchra",
        "radiata",  "rapax",    "robusta",  "rubra",   "sagax",     "sessilis", "solitaria", "spinosa",      "spiralis",  "symmetrica", "tenax",    "tenuis",
        "vagans",   "velox",    "viridis",  "vorax",
    };
}
