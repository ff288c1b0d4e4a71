#include "dsp/RealFft.h"

#include <fftw3.h>

#include <mutex>

namespace tolvar::dsp
{
namespace
{
    // Plans are made and destroyed under one lock, and FFTW is told to guard its planner too, for
    // other users of the library in the same host process.
    std::mutex& planLock()
    {
        static std::mutex lock;
        static std::once_flag threadSafe;
        std::call_once (threadSafe, [] { fftwf_make_planner_thread_safe(); });
        return lock;
    }
} // namespace

RealFft::RealFft (int size) : length (size)
{
    const std::lock_guard<std::mutex> guard (planLock());
    timeData = fftwf_alloc_real (static_cast<size_t> (size));
    spectrumData = reinterpret_cast<std::complex<float>*> (fftwf_alloc_complex (static_cast<size_t> (size / 2 + 1)));
    auto* complexData = reinterpret_cast<fftwf_complex*> (spectrumData);
    // Out of place and aligned: such plans never allocate while they run. Estimated plans are ready
    // at once and stay within about 1.5 times of measured ones at these sizes.
    forwardPlan = fftwf_plan_dft_r2c_1d (size, timeData, complexData, FFTW_ESTIMATE);
    inversePlan = fftwf_plan_dft_c2r_1d (size, complexData, timeData, FFTW_ESTIMATE);
    for (int i = 0; i < size; ++i)
        timeData[i] = 0.0f;
    for (int k = 0; k <= size / 2; ++k)
        spectrumData[k] = {};
}

RealFft::~RealFft()
{
    const std::lock_guard<std::mutex> guard (planLock());
    fftwf_destroy_plan (static_cast<fftwf_plan> (forwardPlan));
    fftwf_destroy_plan (static_cast<fftwf_plan> (inversePlan));
    fftwf_free (timeData);
    fftwf_free (spectrumData);
}

void RealFft::forward() noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (forwardPlan));
}

void RealFft::inverse() noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (inversePlan));
    const float scale = 1.0f / static_cast<float> (length);
    for (int i = 0; i < length; ++i)
        timeData[i] *= scale;
}
} // namespace tolvar::dsp
