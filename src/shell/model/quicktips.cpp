/*
 * Reads the quick tips file and pages through it, either through all tips from the first or
 * through one of seven numbered topics. SetTips returns nothing until GetTips has filled the list.
 * start picks the topic and position. Each SetTips call returns the tip at the current position
 * and advances it, wrapping within a topic.
 */
#include "shell/model/quicktips.h"

#include "core/textfile.h"

#include <array>

namespace shell {

namespace {

// Tip numbers are 1-based, and the ranges run back to back with no gaps from tip 1 to tip 31.
constexpr std::array<TipTopic, 7> kTopics = {{
    {"Getting Started with Viewing and Editing Pictures.", 1, 9},
    {"Getting Started with Viewing ThumbNails.", 10, 10},
    {"Getting Started with Playing Multimedia Files.", 11, 11},
    {"Getting Started with Creating and Playing Slide Shows.", 12, 21},
    {"Getting Started with Organizing Pictures and Multimedia Files.", 22, 23},
    {"Getting Started with Viewing Text Files.", 24, 24},
    {"Getting Started with Distibuting Pictures and Multimedia Files.", 25, 31},
}};

} // namespace

std::span<const TipTopic> tipTopics()
{
    return kTopics;
}

bool QuickTips::GetTips(const QString& path, QString* message)
{
    m_tips.clear();
    const std::optional<QStringList> lines = core::readTextLines(path);
    if (!lines || lines->isEmpty()) {
        if (message)
            *message = "The quick tips file " + path + (lines ? " holds no tips." : " could not be read.");
        return false;
    }
    // mid caps the list at kMaxTips lines. An empty line inside the file still counts as a tip.
    m_tips = lines->mid(0, kMaxTips);
    return true;
}

void QuickTips::start(int topic)
{
    m_topic = topic >= 1 && topic <= int(kTopics.size()) ? topic : 0;
    // Topic 4 starts at tip 12; topic 0 and any topic out of range start at tip 1.
    m_position = m_topic ? kTopics[m_topic - 1].first : 1;
}

QStringList QuickTips::SetTips()
{
    QStringList lines;
    // Beyond the last tip the result is empty, but the position keeps growing.
    if (m_position >= 1 && m_position <= count())
        lines = m_tips[m_position - 1].split('|');
    ++m_position;
    if (m_topic) {
        // A file shorter than the topic's range ends the topic at its last tip.
        const TipTopic& t = kTopics[m_topic - 1];
        // With topic 1 and only 5 tips read, position 6 exceeds min(9, 5) and goes back to 1.
        if (m_position > std::min(t.last, count()))
            m_position = t.first;
    }
    return lines;
}

QString QuickTips::caption() const
{
    return m_topic ? QString(kTopics[m_topic - 1].caption) : QString();
}

} // namespace shell
