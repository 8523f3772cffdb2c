/*
 * Gives each channel slot frames × 8 bytes. A frame count of 0 or less leaves every slot empty.
 */
#include "ASIOBuffer.h"

CASIOBuffer::CASIOBuffer(int frames) : m_capacity(frames > 0 ? frames * kBytesPerFrame : 0)
{
    for (Slot& s : m_slots)
        s.data = std::make_unique<uint8_t[]>(std::size_t(m_capacity));
}
