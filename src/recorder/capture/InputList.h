#pragma once

#include <QStringList>

#include <array>
#include <vector>

struct AsioDriverInfo;

// The driver inputs as the four channel input combos show them ("I:1", "I:2", ...), the input map
// (buffer-entry index of the n-th input) and each channel's selection. GUI thread only.
class InputList
{
public:
    struct Channel
    {
        int selected = -1;      // index into items(); -1 when nothing is selected
        bool available = false; // the channel's check box can be used
    };

    void clear();
    // Lists the loaded driver's inputs and gives the first min(inputs, 4) channels their
    // configured input. A channel whose configured input does not exist is left unavailable and
    // listed in refused().
    void build(const AsioDriverInfo& info, const std::array<int, 4>& channelIndex);
    // The operator picks another input for a channel; false for an index outside the list.
    bool select(int channel, int index);

    const QStringList& items() const { return m_items; }
    const std::vector<int>& inputMap() const { return m_map; }
    const Channel& channel(int channel) const { return m_channels[std::size_t(channel)]; }
    // The buffer entry of the channel's selected input, or -1.
    int entryOf(int channel) const;
    const std::vector<int>& refused() const { return m_refused; }

private:
    QStringList m_items;
    std::vector<int> m_map;
    std::array<Channel, 4> m_channels;
    std::vector<int> m_refused;
};
