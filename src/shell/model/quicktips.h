#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace shell {

// A group of tips the tips window can page through on its own: its caption and the numbers of
// its first and last tip.
struct TipTopic
{
    const char* caption;
    int first;
    int last;
};

// The seven groups of "StartTip.Txt", numbered from 1; topic 0 is every tip.
std::span<const TipTopic> tipTopics();

// The quick tips: read from the tips file, one tip a line; a "|" inside a tip starts a new line
// of it. Without a topic the tips are shown once from the first, and Next after the last shows
// nothing; with a topic the window pages through the topic's tips and starts over after its last.
class QuickTips
{
public:
    // More lines than this are not read: a file that is not a tips file stays small in memory.
    static constexpr int kMaxTips = 1000;

    // Reads the tips; false with a message naming the file when it cannot be read or holds no tip.
    bool GetTips(const QString& path, QString* message);

    // Starts over: at the topic's first tip, or at tip 1 for topic 0 (or a topic out of range).
    void start(int topic);
    // The lines of the tip at the current position, which moves to the next tip.
    QStringList SetTips();

    int count() const { return int(m_tips.size()); }
    int position() const { return m_position; }
    int topic() const { return m_topic; }
    // The window's title for the current topic; empty for topic 0.
    QString caption() const;

private:
    QStringList m_tips;
    int m_position = 1;
    int m_topic = 0;
};

} // namespace shell
