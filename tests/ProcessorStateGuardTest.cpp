// Host state blobs that would hurt the XML reader or pass for a sound by case alone.

#include "core/StrovaneAudioProcessor.h"
#include "core/UserPresets.h"

#include <gtest/gtest.h>

namespace
{
/** Wraps a text as juce::AudioProcessor::copyXmlToBinary does. */
juce::MemoryBlock wrapText (const juce::String& text)
{
    // The layout is a marker, the byte length of the text, the text and one zero byte that the
    // length does not count. Writing it by hand lets a test wrap text that no XmlElement would
    // produce.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

float inputGain (StrovaneAudioProcessor& processor)
{
    // This is the value in the parameter's own units, whereas setValueNotifyingHost takes a
    // normalised 0..1. The two must not be compared directly.
    return processor.parameters.getRawParameterValue ("input")->load();
}

TEST (ProcessorStateGuardTest, DeeplyNestedBlobIsRefusedWithoutExhaustingTheStack)
{
    StrovaneAudioProcessor processor;
    processor.parameters.getParameter ("input")->setValueNotifyingHost (0.8f);
    const float before = inputGain (processor);

    // 300000 open tags and no closing one make about 900 KB. A parser that recurses for each
    // nested element would need as many stack levels, so the text has to be turned down before
    // such a parser sees it.
    const auto text = "<PARAMS>" + juce::String::repeatedString ("<a>", 300000);

    const auto blob = wrapText (text);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (inputGain (processor), before);
}

TEST (ProcessorStateGuardTest, InvalidUtf8IsRefused)
{
    StrovaneAudioProcessor processor;
    const float before = inputGain (processor);

    // A sound whose text ends in a lead byte with no continuation bytes after it.
    juce::MemoryBlock blob;
    {
        // The inner scope ends the stream before the blob is used, because MemoryOutputStream
        // trims the block to its final size when it is destroyed.
        juce::MemoryOutputStream out (blob, false);
        const char text[] = "<PARAMS><PARAM id=\"input\" value=\"3\"/></PARAMS>\xd1";
        out.writeInt (0x21324356);
        // sizeof counts the literal's terminating zero, hence the -1: the stated length ends
        // exactly at the stray byte 0xd1. Apart from that byte the text is a complete sound, so
        // accepting it would set the input to 3.
        out.writeInt ((int) sizeof (text) - 1);
        out.write (text, sizeof (text) - 1);
    }

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (inputGain (processor), before);
    EXPECT_EQ (zarnel::readStateXml (blob.getData(), (int) blob.getSize()), nullptr);
}

TEST (ProcessorStateGuardTest, ValueTextsAreReadStrictly)
{
    StrovaneAudioProcessor source;
    juce::MemoryBlock state;
    source.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);

    // This points into xml, so each case overwrites the same attribute and the rest of the state
    // stays valid.
    auto* input = xml->getChildByAttribute ("id", "input");
    ASSERT_NE (input, nullptr);
    const float defaultGain = inputGain (source);

    struct Case { const char* text; float expected; };
    // A sign, a fraction and an exponent are read (4e0 is 4). A number too large for the type,
    // nan, hexadecimal and trailing text fall back to the default, not to a part of the text such
    // as the 3 of "3 dB".
    const Case cases[] = {
        { "+3", 3.0f }, { "-2.5", -2.5f }, { "4e0", 4.0f },
        { "1e99999999999", defaultGain }, { "nan", defaultGain }, { "0x10", defaultGain }, { "3 dB", defaultGain },
    };

    for (const auto& c : cases)
    {
        input->setAttribute ("value", c.text);
        const auto blob = wrapText (xml->toString (juce::XmlElement::TextFormat().singleLine()));
        // A new processor for each case keeps one case's value from passing as the result of the
        // next.
        StrovaneAudioProcessor target;
        target.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_FLOAT_EQ (inputGain (target), c.expected) << c.text;
    }
}

TEST (ProcessorStateGuardTest, RootMustBeTheTreeTypeExactly)
{
    StrovaneAudioProcessor source;
    source.parameters.getParameter ("input")->setValueNotifyingHost (0.9f);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);

    StrovaneAudioProcessor target;
    const float before = inputGain (target);

    // The content stays that of a real save and just the root's name changes, so a refusal can
    // come from nothing else.
    xml->setTagName ("params");
    const auto lowerCase = wrapText (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    target.setStateInformation (lowerCase.getData(), (int) lowerCase.getSize());
    EXPECT_EQ (inputGain (target), before) << "a root that differs only in case is not a sound";

    // The same target takes this blob, which shows that the earlier refusal left it able to
    // restore.
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (inputGain (target), inputGain (source)) << "the real blob still restores";
    EXPECT_EQ (target.parameters.state.getType().toString(), "PARAMS");
}

} // namespace
