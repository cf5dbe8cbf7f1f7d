#pragma once

#include <complex>
#include <vector>

namespace zarnel::cab
{

/** One designer cabinet: speaker layout and the shape of its magnitude model. */
struct CabinetModel
{
    const char* name = "";      // also the choice text of the cabinet model parameter
    int speakers = 1;
    float openBack = 0.0f;      // 0 closed .. 1 fully open
    float resonanceHz = 100.0f;
    float resonanceQ = 1.0f;
    float presenceHz = 2500.0f;
    float presenceDb = 0.0f;
    float lowPassHz = 5000.0f;
    float midHz = 700.0f;
    float midDb = 0.0f;
    float speakerSpacing = 0.0f; // metres between speaker centres
    int seed = 0;               // seeds the model's random resonances
};

/** The microphone in front of the cabinet, plus the cabinet size control. */
struct MicSetup
{
    int kind = 0;               // 0 Dynamic, 1 Ribbon, 2 Condenser; anything else: no colour
    float position = 0.3f;      // 0 centre of the cone .. 1 edge (0..1)
    float distance = 0.1f;      // 0 on the grille .. 1 far (0..1)
    float size = 0.5f;          // cabinet size, 0 small .. 1 big
};

/** One peaking resonance of the magnitude model. */
struct Resonance
{
    double frequency = 1000.0;  // Hz
    double q = 1.0;
    double gainDb = 0.0;
};

/** The seven cabinet models; index = value of the cabinet model parameter.
    Built once on first use, read-only afterwards. */
const std::vector<CabinetModel>& models();

//==============================================================================
// Analog prototype magnitudes, evaluated at s = j f / f0.

/** |(s^2 + s A/Q + 1) / (s^2 + s/(A Q) + 1)| with A = 10^(dB/40): a peak of dB at f0. */
double peakMagnitude (double f, double f0, double q, double dB) noexcept;

/** Second-order high shelf (Q 0.707) reaching dB above f0. */
double highShelfMagnitude (double f, double f0, double dB) noexcept;

/** Second-order low-pass |1 / (s^2 + s/Q + 1)|. */
double lowPassMagnitude (double f, double f0, double q) noexcept;

//==============================================================================
/** The seven seeded resonances of a model (xorshift32 driven): one per band from
    about 900 Hz up to about 11.7 kHz, gains within +-2.2 dB, q within 3..7. */
std::vector<Resonance> makeResonances (int seed);

/** Linear magnitude of the analog cabinet model at frequency f (Hz). */
double modelMagnitude (double f, const CabinetModel& model, const MicSetup& mic,
                       const std::vector<Resonance>& resonances) noexcept;

//==============================================================================
/** Synthesises the minimum-phase impulse response of a cabinet and microphone at the
    given rate: 40 ms rounded up to a power of two (2048 samples at 44.1 or 48 kHz),
    with the other speakers, a floor bounce, the open back and a room tail added,
    faded out and scaled to unit mean power between 200 Hz and 4 kHz.
    Rates too low for two samples give a single sample; a rate that is not finite and
    positive gives the one-sample pass-through { 1 }.
    Deterministic: the same inputs give bit-identical results. Allocates. */
std::vector<float> buildImpulseResponse (const CabinetModel& model, const MicSetup& mic,
                                         double sampleRate);

/** Magnitude in dB of the response's DTFT at one frequency (direct sum);
    floored at -180 dB, which is also the result for an empty response and for a
    sample rate of 0. */
float magnitudeDbAt (const std::vector<float>& response, double sampleRate, double frequency) noexcept;

/** Scales the response in place to unit mean power between 200 Hz and 4 kHz;
    a response with no power there is left unchanged. */
void normaliseImpulseResponse (std::vector<float>& response, double sampleRate);

/** Mean power of the response between 200 Hz and 4 kHz, from a zero-padded FFT of
    the smallest power-of-two size of at least max(4096, 2 x length). */
double bandPower (const std::vector<float>& response, double sampleRate);

/** Mean of |X[k]|^2 over the bins k = 1 .. N/2 - 1 whose frequency lies within
    200..4000 Hz inclusive; 0 when N < 4 or no bin lies in the band. */
double meanPowerInBand (const std::vector<std::complex<double>>& spectrum, double sampleRate) noexcept;

} // namespace zarnel::cab
