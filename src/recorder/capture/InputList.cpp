/*
 * Turns the loaded driver's buffer entries into the list the channel input combos show, and keeps
 * the input chosen for each of the four channels. build rebuilds all of this state, and select and
 * entryOf then work on it. entryOf turns a channel's selection back into a buffer entry through
 * the map.
 */
#include "InputList.h"

#include "asiodll.h"

#include <algorithm>

void InputList::clear()
{
    m_items.clear();
    m_map.clear();
    m_channels = {};
    m_refused.clear();
}

void InputList::build(const AsioDriverInfo& info, const std::array<int, 4>& channelIndex)
{
    clear();
    // The driver's counts are clamped to the library's table size, so a wrong count never reads
    // past bufferInfos.
    const int entries =
        std::clamp(info.inputBuffers + info.outputBuffers, 0, int(ASIODLL_MAX_ENTRIES));
    for (int e = 0; e < entries; ++e) {
        if (info.bufferInfos[e].isInput) {
            m_map.push_back(e);
            // Labels count from 1: the third input found is "I:3" and sits at map index 2.
            m_items.append(QStringLiteral("I:%1").arg(m_map.size()));
        }
    }
    // Channels beyond the number of inputs stay unavailable but are not refused. With 2 inputs,
    // only channels 0 and 1 are checked.
    const int channels = std::min(int(m_map.size()), int(m_channels.size()));
    for (int c = 0; c < channels; ++c) {
        const int wanted = channelIndex[std::size_t(c)];
        if (wanted < 0 || wanted >= int(m_map.size())) {
            m_refused.push_back(c);
            continue;
        }
        m_channels[std::size_t(c)] = {wanted, true};
    }
}

bool InputList::select(int channel, int index)
{
    if (channel < 0 || channel >= int(m_channels.size()) || index < 0 || index >= int(m_map.size()))
        return false;
    m_channels[std::size_t(channel)].selected = index;
    return true;
}

int InputList::entryOf(int channel) const
{
    if (channel < 0 || channel >= int(m_channels.size()))
        return -1;
    const int selected = m_channels[std::size_t(channel)].selected;
    return selected >= 0 && selected < int(m_map.size()) ? m_map[std::size_t(selected)] : -1;
}
