#pragma once

namespace tolvar::test
{
// The centroid of a filter section's impulse response over its first samples, sum n h[n] over
// sum h[n]: its group delay at DC.
template <typename Section>
double impulseCentroid (Section section, int samples = 20000)
{
    double sum = 0.0, moment = 0.0;
    for (int n = 0; n < samples; ++n)
    {
        const double h = section.process (n == 0 ? 1.0f : 0.0f);
        sum += h;
        moment += n * h;
    }
    return moment / sum;
}
} // namespace tolvar::test
