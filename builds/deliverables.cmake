# The 27 deliverables, one row each: product id : display name : VST3 category : plug-in code.
# The standalone program ("hub") is no VST3 plug-in; its code only fills JUCE's settings.
set(ZARNEL_DELIVERABLES
    "hub:Zarnel::Zrnl"
    "comp:Compressor:Fx|Fx Dynamics:Comp"
    "crush:Pexlor:Fx|Fx Distortion:Pexl"
    "roruz:Roruz:Fx|Fx Dynamics:Htch"
    "eq:Tavrin:Fx|Fx EQ:Tavr"
    "lofi:Morvess:Fx:Lofi"
    "phaser:Phaser:Fx|Fx Modulation:Phas"
    "delay:Delay:Fx|Fx Delay:Dely"
    "swell:Quendle:Fx|Fx Dynamics:Quen"
    "talk:Yelvast:Fx|Fx Filter:Talk"
    "chorus:Chorus:Fx|Fx Modulation:Chor"
    "harm:Harmonizer:Fx|Fx Pitch Shift:Harm"
    "od:Overdrive:Fx|Fx Distortion:Odrv"
    "octave:Octaver:Fx|Fx Pitch Shift:Octv"
    "flanger:Flanger:Fx|Fx Modulation:Flng"
    "reverb:Reverb:Fx|Fx Reverb:Rvrb"
    "transpose:Transpose:Fx|Fx Pitch Shift:Xpos"
    "eq3:Nolvane:Fx|Fx EQ:Nolv"
    "wah:Wah:Fx|Fx Filter:Wahx"
    "glitch:Glitch:Fx:Glch"
    "ring:Skellow:Fx:Ring"
    "peq:Farnish:Fx|Fx EQ:Farn"
    "trem:Tremolo:Fx|Fx Modulation:Trem"
    "freeze:Freeze:Fx:Frze"
    "fuzz:Fuzz:Fx|Fx Distortion:Fuzz"
    "vibe:Orrisk:Fx|Fx Modulation:Orri"
    "strovane:Strovane:Fx|Fx Distortion:Strv")

# Splits one row into <prefix>_ID, _NAME, _CATEGORY and _CODE in the caller's scope.
function(zarnel_parse_deliverable row prefix)
    string(REPLACE ":" ";" fields "${row}")
    list(GET fields 0 id)
    list(GET fields 1 name)
    list(GET fields 2 category)
    list(GET fields 3 code)
    set(${prefix}_ID "${id}" PARENT_SCOPE)
    set(${prefix}_NAME "${name}" PARENT_SCOPE)
    set(${prefix}_CATEGORY "${category}" PARENT_SCOPE)
    set(${prefix}_CODE "${code}" PARENT_SCOPE)
endfunction()
