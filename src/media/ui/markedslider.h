#pragma once

#include <QSlider>

namespace media {

// The position bar: a horizontal slider that also shows the selection's start and end marks
// and the stretch between them.
class MarkedSlider : public QSlider
{
    Q_OBJECT
public:
    explicit MarkedSlider(QWidget* parent = nullptr);

    // Slider values of the marks; negative: not set.
    void setMarks(int start, int end);
    int markStart() const { return m_start; }
    int markEnd() const { return m_end; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int xFor(int value) const;

    int m_start = -1;
    int m_end = -1;
};

} // namespace media
