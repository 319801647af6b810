/*
 * Widens windows to fit their title and shrinks them to the free area of their screen as they are
 * shown. An application-wide event filter catches each top-level window's Show event and resizes
 * it to the size fittedWindowSize computes. A single filter is installed per program.
 */
#include "widgets/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qel {

int titleFitWidth(const QWidget *window)
{
    if (window->windowTitle().isEmpty())
        return 0;
    // Title bars mostly draw the title in bold.
    QFont font = window->font();
    font.setBold(true);
    // A title 200 pixels wide in bold gives 350 with the allowance of 150.
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleBarAllowance;
}

QSize fittedWindowSize(const QWidget *window, QSize available)
{
    QSize size = window->size();
    size.setWidth(std::max(size.width(), titleFitWidth(window)));
    if (available.isValid())
        size = size.boundedTo(QSize(available.width(), available.height() - kFrameHeightAllowance));
    // Minimum and maximum sizes are applied last, so a window's minimum wins over the screen
    // bound.
    return size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
}

bool WindowFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        // Only normal windows and dialogs are fitted; popups, tool tips and child widgets are left
        // alone.
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
            const QScreen *screen = widget->screen();
            const QSize fitted = fittedWindowSize(widget, screen ? screen->availableGeometry().size() : QSize());
            if (fitted != widget->size())
                widget->resize(fitted);
        }
    }
    // The event is never consumed, so the widget still gets its Show event.
    return QObject::eventFilter(watched, event);
}

void installWindowFitter()
{
    // The static pointer makes repeated calls do nothing; without an application object nothing is
    // installed.
    static WindowFitter *fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new WindowFitter(qApp);
    qApp->installEventFilter(fitter);
}

} // namespace qel
