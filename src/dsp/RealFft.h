#pragma once

#include <complex>

namespace tolvar::dsp
{
// A real transform of one power-of-two size on FFTW, with its own aligned buffers: forward from
// time() into spectrum() (bins 0 .. size/2, unnormalised), inverse back (normalised, so forward then
// inverse is the identity). FFTW is used directly rather than through juce::dsp::FFT's FFTW switch:
// that one plans in place and unaligned, and such plans allocate a buffer on every transform.
// Construct and destroy on the message thread; the transforms are real-time safe.
class RealFft
{
public:
    explicit RealFft (int size);
    ~RealFft();
    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int size() const noexcept { return length; }
    float* time() noexcept { return timeData; }
    std::complex<float>* spectrum() noexcept { return spectrumData; }

    void forward() noexcept;
    // Leaves spectrum() undefined (FFTW's complex-to-real transform works through its input).
    void inverse() noexcept;

private:
    int length;
    float* timeData = nullptr;
    std::complex<float>* spectrumData = nullptr;
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
};
} // namespace tolvar::dsp
