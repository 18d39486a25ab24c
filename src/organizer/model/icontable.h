#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <vector>

namespace organizer {

// Custom list icons: each path is loaded once and keeps its picture index for the run. Indexes
// 0 to 2 are the standard pictures of the three kinds; custom pictures follow. There is no
// limit on how many paths a run may register.
class IconTable
{
public:
    static constexpr int kStandardCount = 3;

    // The picture index for `path` (trimmed), registering it on first use: -1 when the path
    // is not a ".Bmp" or ".Ico" file or its picture cannot be read. Failures are cached too.
    int IconIndexFor(const QString& path);
    // The custom picture at `index` (kStandardCount or above); null otherwise.
    QImage picture(int index) const;
    int customCount() const { return int(m_pictures.size()); }
    // How many times a picture was read from disk (each path at most once).
    int loads() const { return m_loads; }

private:
    QHash<QString, int> m_byPath;
    std::vector<QImage> m_pictures;
    int m_loads = 0;
};

} // namespace organizer
