#pragma once

// The electronic teaching kit of a discipline in a curriculum (umk): its
// key data on "Данные", and on "Главная" the kit as a page of cards, each
// opening the record form of another subsystem with the kit's description
// of its kind, or the resources of one of the kit's six sections.

#include "xpEditFormUnit.h"

#include <QLabel>
#include <QString>

#include <memory>

class QLineEdit;
class QListWidget;
class QTabWidget;
class TAdvGlowButton;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmQuery;
class TUMKLookForm;

// A caption in bold followed by its value text on the same lines: the value
// is padded with blanks for the caption, wrapped, and cut with "..." (the
// whole value then as the hint) when it is taller than the label.
class TUMKValueLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TUMKValueLabel(const QString &Caption, QWidget *Parent = nullptr);

    QString Caption() const { return m_caption; }
    QString ValueText() const { return m_value; }
    void SetValueText(const QString &Text);
    bool AutoSize = false;

    // The value text as the label draws it in a client area of that size;
    // Cut is set when it had to be shortened.
    QString FittedText(const QSize &Area, bool &Cut) const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    QString paddedText() const;
    QString m_caption;
    QString m_value;
};

// A card of the main page: a framed text that reacts to a click; Tag is
// the kit section of a resource card, 0 for the others.
class TUMKCard : public QLabel
{
    Q_OBJECT
public:
    TUMKCard(const QString &Text, int Tag, QWidget *Parent);
    int Tag = 0;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *Event) override;
};

class TUMKEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TUMKEditForm(QObject *Owner = nullptr);
    ~TUMKEditForm() override;

    // The list captions of the six resource sections, by section - 1.
    static QString SectionCaption(int Section);

    // --- components
    QTabWidget *PageControl1 = nullptr;
    QWidget *OptionsPage = nullptr;
    QWidget *MainPage = nullptr;
    TcxDBLookupComboBox *edtFaculty = nullptr;
    TcxDBLookupComboBox *edtCathedra = nullptr;
    TcxDBLookupComboBox *edtPredmet = nullptr;
    TcxDBTextEdit *edtProtocol = nullptr;
    TcxRxDBDateEdit *edtApproved = nullptr;
    QLineEdit *eCurriculum = nullptr;
    TAdvGlowButton *sbCurriculum = nullptr;
    QListWidget *YearsList = nullptr;
    QLineEdit *roFGOS = nullptr;
    QLineEdit *roKT = nullptr;
    QLineEdit *roMilProf = nullptr;
    QLineEdit *roSpecialization = nullptr;
    QLabel *lFaculty = nullptr;
    QLabel *lMilProf = nullptr;
    QLabel *lSpecialization = nullptr;
    TUMKValueLabel *lCourse = nullptr;
    TUMKValueLabel *lStudyyears = nullptr;
    TUMKValueLabel *lblGroups = nullptr;
    TUMKValueLabel *lKurses = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *Panel7 = nullptr;
    QWidget *Panel11 = nullptr;
    QWidget *Panel12 = nullptr;
    QWidget *pCourse = nullptr;
    TUMKCard *CardFGOS = nullptr;
    TUMKCard *CardQualif = nullptr;
    TUMKCard *CardPlan = nullptr;
    QLabel *lPlans = nullptr;
    TUMKCard *CardTema = nullptr;
    TUMKCard *pProgram = nullptr;
    TUMKCard *CardResources[6] = {};
    TAdvGlowButton *PrintButton = nullptr;
    std::unique_ptr<TqdmQuery> qryFaculty, qryCathedra, qryCourse;

    // --- state
    // The curricula of the kit (comma list) and their count.
    QString PlanIds;
    int PlanCount = 0;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void SetReadOnly() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormCreate() override;
    void FormShow() override;

    // The kit's key, its curriculum and its discipline as the record holds them.
    qint32 KitId() const;
    qint32 CurriculumId() const;
    qint32 CourseId() const;

    void RefreshSharedResources();
    void LoadCurriculumInfo();
    void LoadStudyYears();
    void LoadDisciplineInfo();
    void LoadDisciplines();
    void ResizeSideCards(QWidget *Row);
    void OpenProgramCard();

    // --- handlers
    void PageControl1Change() {}
    void sbCurriculumClick();
    void edtPredmetPropertiesChange();
    void PrintButtonClick();
    void CardFGOSClick();
    void CardQualifClick();
    void CardPlanClick();
    void CardTemaClick();
    void pProgramClick();
    void CardEdResourceClick(QObject *Sender);
    void Panel2Resize();
    void Panel7Resize();
    void Panel11Resize();
    void Panel12Resize();
    void lStudyyearsResize();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    TUMKLookForm *ownerList() const;
    bool isAdministrator() const;
    void setField(const char *Field, const QVariant &Value);
    // Opens the card form of the table for the record; Readonly for its own data.
    void openCard(const QString &FormClass, const QString &Table, const QString &KeyField, const QString &ParamText,
                  qint32 Id, bool ReadOnlyCard);
    // One key of Keys (comma list) chosen in a picker over SQL; 0 when cancelled.
    qint32 pickOne(const QString &SQL, const QString &Table, const QString &KeyField, const QString &Caption);
};
