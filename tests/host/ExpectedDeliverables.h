// What each plug-in must present to a host, written out by hand: its display name, VST3
// category and four-letter plug-in code, and the class id formed from them. The build rows in
// builds/deliverables.cmake are checked against this table, never the other way round.
#pragma once

#include <array>
#include <cstdint>

namespace zarnel::host
{
struct ExpectedDeliverable
{
    const char* id;
    const char* name;
    const char* category;
    const char* code;
};

/** The 26 plug-ins, the amp designer last. */
inline constexpr ExpectedDeliverable expectedPlugins[] = {
    { "comp",      "Compressor", "Fx|Fx Dynamics",    "Comp" },
    { "crush",     "Pexlor",     "Fx|Fx Distortion",  "Pexl" },
    { "roruz",     "Roruz",      "Fx|Fx Dynamics",    "Htch" },
    { "eq",        "Tavrin",     "Fx|Fx EQ",          "Tavr" },
    { "lofi",      "Morvess",    "Fx",                "Lofi" },
    { "phaser",    "Phaser",     "Fx|Fx Modulation",  "Phas" },
    { "delay",     "Delay",      "Fx|Fx Delay",       "Dely" },
    { "swell",     "Quendle",    "Fx|Fx Dynamics",    "Quen" },
    { "talk",      "Yelvast",    "Fx|Fx Filter",      "Talk" },
    { "chorus",    "Chorus",     "Fx|Fx Modulation",  "Chor" },
    { "harm",      "Harmonizer", "Fx|Fx Pitch Shift", "Harm" },
    { "od",        "Overdrive",  "Fx|Fx Distortion",  "Odrv" },
    { "octave",    "Octaver",    "Fx|Fx Pitch Shift", "Octv" },
    { "flanger",   "Flanger",    "Fx|Fx Modulation",  "Flng" },
    { "reverb",    "Reverb",     "Fx|Fx Reverb",      "Rvrb" },
    { "transpose", "Transpose",  "Fx|Fx Pitch Shift", "Xpos" },
    { "eq3",       "Nolvane",    "Fx|Fx EQ",          "Nolv" },
    { "wah",       "Wah",        "Fx|Fx Filter",      "Wahx" },
    { "glitch",    "Glitch",     "Fx",                "Glch" },
    { "ring",      "Skellow",    "Fx",                "Ring" },
    { "peq",       "Farnish",    "Fx|Fx EQ",          "Farn" },
    { "trem",      "Tremolo",    "Fx|Fx Modulation",  "Trem" },
    { "freeze",    "Freeze",     "Fx",                "Frze" },
    { "fuzz",      "Fuzz",       "Fx|Fx Distortion",  "Fuzz" },
    { "vibe",      "Orrisk",     "Fx|Fx Modulation",  "Orri" },
    { "strovane",  "Strovane",   "Fx|Fx Distortion",  "Strv" },
};

inline constexpr const char* expectedVendor = "Zarnel";
inline constexpr const char* expectedVersion = "1.1.0";
inline constexpr const char* expectedManufacturerCode = "Zarn";

/** A four-letter code as the 32-bit number it stands for, first letter highest. */
constexpr std::uint32_t fourLetterCode (const char* code)
{
    return ((std::uint32_t) (unsigned char) code[0] << 24) | ((std::uint32_t) (unsigned char) code[1] << 16)
         | ((std::uint32_t) (unsigned char) code[2] << 8) | (std::uint32_t) (unsigned char) code[3];
}

/** The kind prefix of an audio effect's processor component in the class id. */
inline constexpr std::uint32_t componentKindPrefix[2] = { 0xABCDEF01u, 0x9182FAEBu };

/** The VST3 class id of a plug-in's processor component, as four 32-bit words: the kind prefix,
    the manufacturer code and the plug-in code. */
constexpr std::array<std::uint32_t, 4> expectedClassId (const ExpectedDeliverable& plugin)
{
    return { componentKindPrefix[0], componentKindPrefix[1], fourLetterCode (expectedManufacturerCode),
             fourLetterCode (plugin.code) };
}
} // namespace zarnel::host
