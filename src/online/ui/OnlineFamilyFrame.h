#pragma once

#include "online/OnlineCore.h"
#include "online/ui/OnlinePieces.h"

#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace qel {

// What the online frames of QEL Mezvin / QEL Drumel, QEL Nortak and the GPRS
// communicator have in common besides the pieces of every online frame: the
// firmware download page, the tabs that tell the core which page is shown,
// the bus-device and connection cells and the boxes for the operator. Like
// TFrameOnline it is a view of the OnlineCore: buttons ask the core for a
// command and paint() draws the core's view. A frame paints only while the
// core polls for its own kind of panel.
class OnlineFamilyFrame : public QWidget, public OnlinePieces {
    Q_OBJECT
public:
    // Item data of the bus-device and connection cells: true when the device
    // is on the bus or the connection is up.
    static constexpr int StateRole = Qt::UserRole + 1;

    QTabWidget *tabs() const { return m_tabs; }
    // The firmware page: variant 0 "Iniciar download", 1 "... BETA".
    QPushButton *downloadButton(int variant) const;
    QProgressBar *downloadBar() const { return m_downloadBar; }
    // The last information box and the Yes/No question, each while it is
    // open.
    QMessageBox *messageBox() const { return m_messageBox; }
    QMessageBox *confirmation() const { return m_confirmation; }

protected:
    OnlineFamilyFrame(online::OnlineCore &core, online::OnlineVariant variant, QWidget *parent);

    // Draws the core's view; called on changed() while current().
    virtual void paint() = 0;
    // The core's page for a tab (the Main page unless the frame says other).
    virtual online::FramePage framePageOf(int tab) const;

    // The frame's pages as tabs, the first the main one; the core hears
    // which one is shown.
    void addPages(std::initializer_list<std::pair<QWidget *, QString>> pages);
    // The zones of the frame's panel; the grid never scrolls.
    OnlineZoneBox *buildZones(int columns, int rows, int cellWidth);
    // "Download de firmware via Cloud"; with `variants` also "Iniciar
    // download BETA".
    QWidget *buildFirmware(bool variants);

    // A session starts: the main tab, the pieces as OnlinePieces starts
    // them, nothing left of the last session.
    void startSession(const std::vector<int> &zoneNumbers);
    // The shared pieces from the view.
    void paintShared();
    // The zone written in a cell of the zone grid (0: none).
    int zoneAt(int row, int column) const { return m_zones ? m_zones->zoneAt(row, column) : 0; }

    // A non-blocking Yes/No question; `yes` runs when it is answered Yes.
    void confirm(const QString &text, std::function<void()> yes);
    void showBox(QMessageBox::Icon icon, const QString &caption, const QString &text);

    // A bus device's cell: a picture when present, "   ---" otherwise.
    void setDeviceCell(QTableWidget *grid, int row, int column, bool present);
    // A connection's cell: the connected or not-connected picture.
    void setConnectionCell(QTableWidget *grid, int row, int column, bool connected);

private:
    QTableWidgetItem *stateItem(QTableWidget *grid, int row, int column, bool state);

    QTabWidget *m_tabs = nullptr;
    std::array<QPushButton *, 2> m_download{};
    QProgressBar *m_downloadBar = nullptr;
    QIcon m_upIcon, m_downIcon; // present / connected, not connected
    QPointer<QMessageBox> m_messageBox;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace qel
