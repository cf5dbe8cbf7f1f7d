// The amp designer's cabinet: designer impulse responses, user impulse-response files and the
// response curve the interface draws.

#include "core/StrovaneAudioProcessor.h"

#include "dsp/CabinetSynthesis.h"
#include "dsp/LogFrequency.h"

#include <cmath>

namespace
{
// Turns either a modelled cabinet or a user's audio file into the impulse response the convolution
// runs, plus a 128-point curve for drawing. Loading, forgetting and restoring a file change the
// user response first and then reach updateCabinet, which compares a signature of its inputs with
// the last one and rebuilds on a difference. The file's path lives as a property of the parameter
// state, so it is stored along with the parameters. cabLock guards the user response, its name,
// the missing path and the curve.
const juce::Identifier irPathProperty ("irPath");

/** True for a path that names one file wherever the program runs: a Windows drive or UNC path,
    or a path from this system's root. */
bool isAbsoluteStoredPath (const juce::String& path)
{
    return path.startsWithChar ('\\') || (path.length() >= 2 && path[1] == ':') || path.startsWithChar ('/');
}
} // namespace

bool StrovaneAudioProcessor::loadUserIr (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr || reader->lengthInSamples < 1 || ! (reader->sampleRate > 0.0))
        return false;

    // At most two seconds are kept: 96000 samples at 48 kHz. The minimum is taken in 64 bits,
    // before the cast to int.
    const auto length = (int) juce::jmin (reader->lengthInSamples, (juce::int64) (reader->sampleRate * 2.0));
    const int channels = juce::jmax (1, (int) reader->numChannels);

    juce::AudioBuffer<float> samples (channels, length);
    samples.clear();

    if (! reader->read (&samples, 0, length, 0, true, true))
        return false;

    std::vector<float> response ((size_t) length, 0.0f);
    bool audible = false;

    for (int j = 0; j < length; ++j)
    {
        float sum = 0.0f;
        // Averaging keeps the mono level independent of the channel count. Channels that cancel
        // each other exactly count as silence.
        for (int channel = 0; channel < channels; ++channel)
            sum += samples.getSample (channel, j) / (float) channels;

        // A file with broken samples would poison the convolution; one without any sound
        // would silence the amp. Both are refused.
        if (! std::isfinite (sum))
            return false;

        audible = audible || sum != 0.0f;
        response[(size_t) j] = sum;
    }

    if (! audible)
        return false;

    zarnel::cab::normaliseImpulseResponse (response, reader->sampleRate);

    {
        // Every refusal has returned by now, so a failed load leaves the previous response in
        // place. The lock is taken for the swap alone, after the slow reading and normalising.
        const juce::ScopedLock lock (cabLock);
        userIr = std::move (response);
        userIrSampleRate = reader->sampleRate;
        ++userIrVersion;
        userIrName = file.getFileNameWithoutExtension();
        missingIrPath.clear();
    }

    parameters.state.setProperty (irPathProperty, file.getFullPathName(), nullptr);
    updateCabinet();
    return true;
}

// Neither touches the stored path nor rebuilds the cabinet: callers do both as they need, which
// lets reloadIrFromState keep the path of a file it could not load.
void StrovaneAudioProcessor::forgetUserIr (const juce::String& missingPath)
{
    const juce::ScopedLock lock (cabLock);
    userIr.clear();
    ++userIrVersion;
    userIrName.clear();
    missingIrPath = missingPath;
}

void StrovaneAudioProcessor::clearUserIr()
{
    forgetUserIr ({});
    parameters.state.removeProperty (irPathProperty, nullptr);
    updateCabinet();
}

void StrovaneAudioProcessor::reloadIrFromState()
{
    const auto path = parameters.state.getProperty (irPathProperty).toString();

    if (path.isEmpty())
    {
        clearUserIr();
        return;
    }

    // The second test asks whether the path is absolute on this system: a Windows drive path read
    // on macOS passes the first and fails here.
    if (isAbsoluteStoredPath (path) && juce::File::isAbsolutePath (path) && loadUserIr (juce::File (path)))
        return;

    // The sound still names the file, so that the user can locate it.
    forgetUserIr (path);
    updateCabinet();
}

juce::String StrovaneAudioProcessor::getUserIrName() const
{
    const juce::ScopedLock lock (cabLock);
    return userIrName;
}

juce::String StrovaneAudioProcessor::getMissingIrPath() const
{
    const juce::ScopedLock lock (cabLock);
    return missingIrPath;
}

int StrovaneAudioProcessor::getCabResponse (std::vector<float>& destination) const
{
    const juce::ScopedLock lock (cabLock);
    destination = cabResponse;
    // Read under the same lock as the curve, so the number belongs to the copy handed out.
    return cabResponseVersion.load();
}

void StrovaneAudioProcessor::updateCabinet()
{
    const juce::ScopedLock lock (cabLock);

    const auto& models = zarnel::cab::models();
    const int mode = (int) (ampParams[pCabMode]->load() + 0.5f);
    const int model = juce::jlimit (0, (int) models.size() - 1, (int) (ampParams[pCabModel]->load() + 0.5f));

    zarnel::cab::MicSetup mic;
    mic.kind = juce::jlimit (0, 2, (int) (ampParams[pCabMic]->load() + 0.5f));
    mic.position = ampParams[pCabMicPos]->load();
    mic.distance = ampParams[pCabMicDist]->load();
    mic.size = ampParams[pCabSize]->load();

    juce::String signature;

    // The signature lists what the response depends on. The version number tells two user files
    // apart at the same rate, as in "U|3|48000" and "U|4|48000". It stays empty with the cabinet
    // off or no user response loaded.
    if (mode == 1)
        signature << "D|" << model << "|" << mic.kind << "|" << juce::String (mic.position, 3) << "|"
                  << juce::String (mic.distance, 3) << "|" << juce::String (mic.size, 3) << "|" << sampleRate;
    else if (mode == 2 && ! userIr.empty())
        signature << "U|" << userIrVersion << "|" << sampleRate;

    if (signature == cabSignature)
        return;

    cabSignature = signature;

    if (signature.isEmpty())
    {
        // Kind 0 makes renderSubBlock skip the convolution.
        loadedCabKind = 0;
        cabResponse.clear();
        ++cabResponseVersion;
        return;
    }

    std::vector<float> response;
    double responseRate = sampleRate;

    if (mode == 1)
    {
        response = zarnel::cab::buildImpulseResponse (models[(size_t) model], mic, sampleRate);
    }
    else
    {
        // Copied, because the convolution takes the vector below and userIr is needed again when
        // the sample rate changes.
        response = userIr;
        responseRate = userIrSampleRate;
    }

    cabResponse.clear();

    if (! response.empty())
    {
        cabResponse.resize (128);
        for (int i = 0; i < 128; ++i)
        {
            // Points are evenly spaced in log frequency: i = 0 gives 20 Hz, i = 127 gives 20 kHz.
            // Those at or above 0.49 of the rate read -60 dB.
            const double f = 20.0 * std::pow (1000.0, i / 127.0);
            cabResponse[(size_t) i] = f < 0.49 * responseRate
                                          ? zarnel::cab::magnitudeDbAt (response, responseRate, f)
                                          : -60.0f;
        }

        // Comes after the curve, since the move empties response.
        convolution.loadImpulseResponse (std::move (response), responseRate);
    }

    loadedCabKind = mode;
    ++cabResponseVersion;
}
