/*
 * Names each rate-table entry from SampleFormat::kSampleRates, in order.
 */
#include "CaptureState.h"

CaptureState::CaptureState()
{
    for (std::size_t i = 0; i < rates.size(); ++i)
        rates[i].rate = SampleFormat::kSampleRates[i];
}
