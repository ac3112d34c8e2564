#pragma once
// The frames of the report centre: a report that takes its parameters from a
// panel of its own registers the panel's class here; the centre selects the
// registration by the report's name, shows the frame on its frame page, and
// on print lets the frame fill the report's data in one transaction.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
#include <QStringList>
class TcxComboBox;
class TxpFindIndicatorForm;
class TxpMemParamManager;

// The centre's progress window while a frame loads its data: shown with the
// loading texts for the scope, then emptied and closed. Nothing without one.
class TReportLoading
{
public:
    explicit TReportLoading(TxpFindIndicatorForm *Indicator);
    ~TReportLoading();
    TReportLoading(const TReportLoading &) = delete;
    TReportLoading &operator=(const TReportLoading &) = delete;

private:
    QPointer<TxpFindIndicatorForm> m_indicator;
};

class TReportFrame : public QWidget
{
    Q_OBJECT
public:
    // Owned by Owner, its parent, which it fills.
    TReportFrame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);
    ~TReportFrame() override;

    bool Ready = false;
    // The centre's print button; not owned.
    QPointer<QWidget> ActionControl;
    QString ReportCaption;
    int ReportNumber = 0;
    int RowNumber = 0;
    // The centre's progress window; not owned.
    QPointer<TxpFindIndicatorForm> Indicator;
    int DataCount = -1;

    virtual void ReadyChanged() {}
    // Runs inside the transaction of BuildReport; overrides call the base first.
    virtual void BuildData(int AReportNumber, TxpMemParamManager &Variables);
    // Overrides call the base first, fill their lists and usually end with SetReady.
    virtual void Init(int AReportNumber);
    virtual bool CheckParams() { return true; }
    // One text per control of the frame whose "Tag" property is 0 or more
    // (none counts as 0), depth first in child order: the text of a combo
    // box, "-1"/"0" for a tick or a radio button, the item index of a radio
    // group (a QGroupBox holding a QButtonGroup; its buttons are not listed
    // themselves) and of a list.
    virtual void CollectControlValues(QStringList &List);
    static bool AcceptsReport(int Number);
    virtual int GetShowState() { return 0; }
    virtual bool CanShowReport() { return true; }
    virtual void UpdateReadyState() {}

    void Setup(const QString &ACaption, int ANumber, TxpFindIndicatorForm *AIndicator);
    void SetReady(bool Value);
    // The common variables, then BuildData between a start and a commit. A
    // failure of BuildData or of the commit is rolled back and logged; the
    // print goes on.
    void BuildReport(int AReportNumber, TxpMemParamManager &Variables, TxpFindIndicatorForm *AIndicator);
    // All school years by start date; the current one (SelectCurrent) or the last selected.
    void FillSchoolYears(TcxComboBox *Combo, bool SelectCurrent);
    void SetComboIndex(TcxComboBox *Combo, int Index, bool LockEvents);
};

// A frame class: how to create one and whether it takes a report number.
struct TReportFrameClass
{
    using TCreate = TReportFrame *(*)(QWidget *Owner, int Number, int Row, const QString &Caption);
    using TAccepts = bool (*)(int Number);
    TCreate Create = nullptr;
    TAccepts AcceptsReport = nullptr;

    explicit operator bool() const { return Create != nullptr; }
    template <class T> static TReportFrameClass of()
    {
        return {[](QWidget *Owner, int Number, int Row, const QString &Caption) -> TReportFrame * {
                    return new T(Owner, Number, Row, Caption);
                },
                &T::AcceptsReport};
    }
};

class TReportConfig
{
public:
    TReportFrameClass FrameClass;
    QString Caption;
    int Number = 0;
};

class TReportSystem
{
public:
    TReportSystem();
    // Leaves the frame to its parent.
    ~TReportSystem();
    TReportSystem(const TReportSystem &) = delete;
    TReportSystem &operator=(const TReportSystem &) = delete;

    // Appends a registration to the one registry; duplicates are kept.
    static void RegisterReport(const QString &Caption, int Number, TReportFrameClass FrameClass);
    // The first registration of that caption, ignoring case.
    bool SelectReport(const QString &Name);
    int ShowFrame(int ARowNumber, QWidget *Parent, TxpFindIndicatorForm *AIndicator, QWidget *AActionControl);
    void FreeFrame();

    TReportFrame *CurrentFrame() const { return m_currentFrame.data(); }
    int State() const { return m_state; }
    const TReportConfig *SelectedConfig() const { return m_selected; }
    const std::vector<std::unique_ptr<TReportConfig>> &Configs() const { return m_configs; }

private:
    std::vector<std::unique_ptr<TReportConfig>> m_configs;
    const TReportConfig *m_selected = nullptr;
    QPointer<TReportFrame> m_currentFrame;
    int m_state = 0;
};

TReportSystem &ReportSystem();
