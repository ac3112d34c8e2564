#pragma once

// The head of a cathedra's workplace: ten entries on the left, the view of
// the chosen entry embedded on the right; the lists the views share are
// loaded once and handed out through the three presets; one loading
// indicator for every embedded view.

#include "CathedraListsUnit.h"
#include "xpFormUnit.h"

#include <QColor>
#include <QLabel>

#include <vector>

class QFrame;
class QGridLayout;
class QToolButton;
class TcxComboBox;
class TxpFindIndicatorForm;
class TxpGeniralPrsAccHeadOfDepForm;
// An entry panel of the menu: it reports clicks and the mouse entering and
// leaving to the cabinet, with itself as sender.
class THandlingPanel : public QLabel
{
    Q_OBJECT
public:
    THandlingPanel(const QString &Caption, TxpGeniralPrsAccHeadOfDepForm *Cabinet, QWidget *Parent);

    int Tag = -1;
    QColor Color() const { return m_color; }
    QColor FontColor() const { return m_fontColor; }
    void SetColor(const QColor &Value);
    void SetFontColor(const QColor &Value);
    void SetBold(bool Value);
    bool Bold() const { return font().bold(); }

    // What the window system's events do, callable by tests.
    void Click();
    void MouseEnter();
    void MouseLeave();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void applyColors();

    TxpGeniralPrsAccHeadOfDepForm *m_cabinet;
    QColor m_color;
    QColor m_fontColor;
};

class THandlingObject
{
public:
    explicit THandlingObject(THandlingPanel *APanel) : Panel(APanel) {}

    THandlingPanel *Panel;
    // The embedded view; owned by the cabinet as a child, not by this object.
    QWidget *Form = nullptr;
    bool Active = false;

    void SetActive(bool Value);
};

class TxpGeniralPrsAccHeadOfDepForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpGeniralPrsAccHeadOfDepForm(QObject *Owner = nullptr);
    ~TxpGeniralPrsAccHeadOfDepForm() override;

    static constexpr int EntryCount = 10;
    // The entry colours ($BBGGRR of the resource as RGB).
    static const QColor HoverColor;
    static const QColor ActiveColor;
    static const QColor ActiveFontColor;
    static const QColor InactiveColor;
    static const QColor InactiveFontColor;
    // The class names of the views of entries 0 ... 9.
    static const char *const EntryClasses[EntryCount];

    QFrame *pnlSelection = nullptr;
    QFrame *pnlTop = nullptr;
    QLabel *lblFormCaption = nullptr;
    QToolButton *btnShowSelection = nullptr;
    QWidget *pnlMain = nullptr;
    QList<QLabel *> SectionLabels;
    THandlingPanel *Panels[EntryCount] = {};

    std::vector<THandlingObject *> Handlers;
    THandlingObject *Current = nullptr;
    TxpFindIndicatorForm *Indicator = nullptr;
    TCathedraLists Lists;
    // How often LoadLists ran.
    int ListLoads = 0;

    void FormCreate() override;
    void FormDestroy();
    void HandlingPanelClick(QObject *Sender);
    void HandlingPanelMouseEnter(QObject *Sender);
    void HandlingPanelMouseLeave(QObject *Sender);
    void btnShowSelectionClick();

    void PresetCathedra(TcxComboBox *Combo) const { Lists.PresetCathedra(Combo); }
    void PresetSchoolYear(TcxComboBox *Combo) const { Lists.PresetSchoolYear(Combo); }
    void PresetTerm(TcxComboBox *Combo) const { Lists.PresetTerm(Combo); }

    void LoadLists();
    THandlingObject *FindHandler(QObject *Sender) const;
    QWidget *CreateChildForm(QObject *Sender);
    void ShowLoading(const QString &Text);
    void HideLoading();

private:
    void buildUi();
    QWidget *createView(int Tag);

    QGridLayout *m_mainLayout = nullptr;
};
