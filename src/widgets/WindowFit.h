#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace qel {

// The room a window manager's title bar takes besides the title: the icon,
// the three buttons and the padding around them.
inline constexpr int kTitleBarAllowance = 150;
// The height of the title bar and frame below the window's own area.
inline constexpr int kFrameHeightAllowance = 40;

// The width a window needs for its whole title to show in the title bar.
int titleFitWidth(const QWidget *window);

// The size `window` takes when shown: wide enough for its title, and no
// larger than the free area of its screen (so that its bottom, buttons and
// status bar included, is never off the screen).
QSize fittedWindowSize(const QWidget *window, QSize available);

// Sizes every window of the program that way as it is shown. Installed once
// on the application.
class WindowFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void installWindowFitter();

} // namespace qel
