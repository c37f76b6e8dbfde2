/*
 * Moves a phase of 16 units per period and maps it to a waveform value: advance moves the phase or
 * the noise counter, value_at reads the shape. The sine and both cosine shapes share one cubic
 * table, built once; the constructor builds it so audio-thread lookups only read it. set_waveform,
 * set_sample_rate, set_period and restart end in recompute, which sets the per-sample increment
 * and, for the noises, the filter coefficient and gain. Random draws a new value at each wrap, and
 * the noises draw every 256 samples through one or two one-pole stages.
 */
#include "dsp/lfo_oscillator.h"

#include <cmath>
#include <numbers>

namespace {

using SineSegments = dsp::CubicSegments<16>;

// Sixteen cubic segments over one period of 16 units; knots at multiples of π/8, slopes
// from a central difference.
SineSegments build_sine_table()
{
    double y[17];
    double d[17];
    constexpr double k_pi = std::numbers::pi;
    for (int i = 0; i <= 16; ++i) {
        y[i] = std::sin(i * k_pi / 8.0);
        // Slope per unit: the sine's change over ±1/2048 unit divided by the width 1/1024, hence
        // the factor 1024.
        d[i] = (std::sin(k_pi * (i + 1.0 / 2048.0) / 8.0) - std::sin(k_pi * (i - 1.0 / 2048.0) / 8.0)) * 1024.0;
    }
    SineSegments table;
    table.build_hermite(0.0, y, d);
    return table;
}

const SineSegments& sine_table()
{
    static const SineSegments table = build_sine_table();
    return table;
}

}  // namespace

LfoOscillator::LfoOscillator()
{
    (void)sine_table();  // build before any audio-thread lookup
    recompute();
}

float LfoOscillator::sine_at(double p)
{
    // Splits p into the period start at or below it and the position within that period, so a
    // negative p works: p = −1.5 gives k0 = −2, base = −16, local 14.5, segment 14.
    const double k0 = std::floor(p);
    const double base = std::floor(k0 / 16.0) * 16.0;
    const float local = static_cast<float>(p - base);
    const auto segment = static_cast<std::size_t>(static_cast<long long>(k0 - base) & 15);
    return sine_table().eval(segment, local);
}

void LfoOscillator::set_waveform(int waveform)
{
    waveform_ = waveform;
    recompute();
}

void LfoOscillator::set_sample_rate(float rate)
{
    sample_rate_ = rate;
    recompute();
}

void LfoOscillator::set_period(double seconds)
{
    period_ = seconds;
    recompute();
}

void LfoOscillator::set_phase(double fraction)
{
    // fmod keeps the fraction's sign, so −0.25 gives −4 and then 12; a NaN or an infinity starts
    // at 0.
    double p = std::isfinite(fraction) ? std::fmod(fraction * k_phase_units, k_phase_units) : 0.0;
    if (p < 0.0) {
        p += k_phase_units;
    }
    // Adding 16 to a tiny negative remainder can round to exactly 16, which has to wrap to 0.
    phase_ = (p < k_phase_units) ? p : 0.0;
}

void LfoOscillator::restart()
{
    phase_ = 0.0;
    random_value_ = 0.0f;
    noise_counter_ = 0;
    noise_stage1_ = 0.0f;
    noise_stage2_ = 0.0f;
    recompute();
}

void LfoOscillator::recompute()
{
    const double samples_per_period = static_cast<double>(sample_rate_) * period_;
    // At 44100 Hz and 0.5 s there are 22050 samples per period, so the increment is 16 / 22050 ≈
    // 0.000726.
    increment_ = (samples_per_period > 0.0 && std::isfinite(samples_per_period)) ? k_phase_units / samples_per_period : 0.0;

    if ((waveform_ == kBrownNoise || waveform_ == kRedNoise) && increment_ > 0.0) {
        // One-pole low-pass at the LFO frequency, limited below the draw rate's Nyquist;
        // the gain keeps the noise level about the same whatever the cutoff.
        const double draw_rate = static_cast<double>(sample_rate_) / k_noise_interval;
        // Draws come every 256 samples, about 172 Hz at 44100 Hz, so the cutoff is capped near 75
        // Hz; a 0.5 s period gives 2 Hz.
        const double f = std::fmin(1.0 / period_, 0.4375 * draw_rate);
        const double w = 2.0 * std::numbers::pi * f / draw_rate;
        const double b = 2.0 - std::cos(w);
        noise_coefficient_ = static_cast<float>(1.0 - (b - std::sqrt(b * b - 1.0)));
        noise_gain_ = static_cast<float>(std::sqrt(draw_rate / (2.0 * f)));
    }
}

void LfoOscillator::draw_random()
{
    // 32-bit wrap-around, top bit cleared.
    seed_ = (12345u - seed_ * 1043968403u) & 0x7fffffffu;
    const float r = static_cast<float>(static_cast<std::int32_t>(seed_) - (1 << 30)) * (1.0f / 1073741824.0f);
    random_value_ = r;
    noise_stage1_ += (r * noise_gain_ - noise_stage1_) * noise_coefficient_;
    noise_stage2_ += (noise_stage1_ - noise_stage2_) * noise_coefficient_;
}

void LfoOscillator::advance(int n)
{
    if (n <= 0) {
        return;
    }
    switch (waveform_) {
    case kRandom:
        phase_ += n * increment_;
        // Only one draw per wrap, even when n covers several periods.
        if (phase_ >= k_phase_units) {
            phase_ = std::fmod(phase_, k_phase_units);
            draw_random();
        }
        break;
    case kBrownNoise:
    case kRedNoise:
        noise_counter_ += n;
        while (noise_counter_ >= k_noise_interval) {
            noise_counter_ -= k_noise_interval;
            draw_random();
        }
        break;
    default:
        phase_ = std::fmod(phase_ + n * increment_, k_phase_units);
        break;
    }
}

float LfoOscillator::value_at(double p) const
{
    switch (waveform_) {
    case kSine:
        return sine_at(p);
    case kTriangle:
        // Falls from 1 at p = 0 to −1 at p = 8, then rises back to 1.
        return static_cast<float>(std::fabs(p / 4.0 - 2.0) - 1.0);
    case kSquare:
        return p < 8.0 ? 1.0f : -1.0f;
    case kRampUp:
        return static_cast<float>(p / 8.0 - 1.0);
    case kCosUp:
        // Half a sine period: p = 0 reads unit 12 (−1) and p = 16 reads unit 20 (+1); kCosDown
        // reads 4 to 12, from +1 down to −1.
        return sine_at(p / 2.0 + 12.0);
    case kRampDown:
        return static_cast<float>(1.0 - p / 8.0);
    case kCosDown:
        return sine_at(p / 2.0 + 4.0);
    case kRandom:
        return random_value_;
    case kBrownNoise:
        return noise_stage1_;
    case kRedNoise:
        return noise_stage2_;
    default:
        return 0.0f;
    }
}
