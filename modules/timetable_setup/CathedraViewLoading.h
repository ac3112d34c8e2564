#pragma once

// The loading indicator of the cathedra views: the cabinet's indicator when
// the view is embedded there (only hidden at the end), else one of the
// view's own (freed at the end). While it lives the view is disabled; the
// end, also after an error, enables it again.

#include "xpFindIndicatorFormUnit.h"

#include <QPointer>
#include <QString>

class QBoxLayout;
class QColor;
class QFileDialog;
class QPushButton;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class QHBoxLayout;
class QLabel;
class QObject;
class QWidget;

class TCathedraViewLoading
{
public:
    // Host: the cabinet's indicator or nullptr; OwnOwner: the owner of an own
    // indicator (the view or the view's owner). Max and Position set up the bar.
    TCathedraViewLoading(QWidget *View, TxpFindIndicatorForm *Host, QObject *OwnOwner, int Max, int Position);
    ~TCathedraViewLoading();
    TCathedraViewLoading(const TCathedraViewLoading &) = delete;
    TCathedraViewLoading &operator=(const TCathedraViewLoading &) = delete;

    // One step of the bar after a phase of the load.
    void Step();
    TxpFindIndicatorForm *Indicator() const { return m_indicator; }
    bool IsHost() const { return m_host; }

    static const char *const Caption;
    static const char *const Detail;

    // Centres the indicator in its parent's client area (only a host indicator).
    static void CentreInParent(TxpFindIndicatorForm *Indicator);
    // Caption, detail line, show, raise, one pass of pending messages.
    static void Present(TxpFindIndicatorForm *Indicator, const QString &DetailText);

private:
    QPointer<QWidget> m_view;
    QPointer<TxpFindIndicatorForm> m_indicator;
    bool m_host = false;
};

// What a view embedded by the cabinet gets: the cabinet's indicator, nullptr
// when the view runs on its own. Not owned by the view.
class TCathedraViewHost
{
public:
    virtual ~TCathedraViewHost() = default;
    QPointer<TxpFindIndicatorForm> HostIndicator;
};

// A legend entry of the views' colour marks: a square of Color, then Text;
// both go into Into. Returns the text's label.
QLabel *CathedraViewLegend(QWidget *Parent, const QColor &Color, const QString &Text, QHBoxLayout *Into);

// A filter of the views: Caption above a combo box named Name, at least
// Width wide, both into Into.
TcxComboBox *CathedraViewCombo(QWidget *Parent, QBoxLayout *Into, const char *Name, const QString &Caption, int Width);

// The refresh button closing the filter row: bottom-aligned into Into,
// then a stretch.
QPushButton *CathedraViewRefreshButton(QWidget *Parent, QHBoxLayout *Into);

// The style repository of a view, named Name, and one style of it: Color
// behind black text.
TcxStyleRepository *CathedraViewStyles(QObject *Owner, const char *Name);
TcxStyle *CathedraViewStyle(TcxStyleRepository *Repository, const char *Name, const QColor &Color);

// The views' bottom row: the export button, then a stretch (legends may
// follow); the caller adds the row to its layout.
QHBoxLayout *CathedraViewExportRow(QWidget *Parent, QPushButton *&Button);

// The export's save dialog.
QFileDialog *CathedraViewSaveDialog(QWidget *Owner);
