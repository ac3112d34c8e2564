/*
 * Declares the tabbed form for the options, with the state that its loading and saving share. Text
 * options stand in one list that ties a key to its control and default, so loading and saving can
 * walk the same entries. A save is split in steps: SaveStatements gathers the SQL, Batches joins
 * it into larger texts (120 statements give three, of 50, 50 and 20) and SaveOptions sends them.
 * The controls are public plain pointers and stay null until the form has been built.
 */
#pragma once

#include "xpFormUnit.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

// Forward declarations are enough because the class holds these types through pointers; code that
// calls into a control has to include that control's header itself.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class TcxImage;
class TcxRxDateEdit;
class TqdmButtonEdit;
class TqdmQuery;

// "Общие настройки": the institution-wide options, read once when the form
// is made and written back on "Сохранить".
class TxpOptionsForm : public TxpForm
{
    Q_OBJECT
public:
    // One text option: its key, control and the text shown when absent.
    struct TTextOption
    {
        QString Key;
        // Typed as a plain QWidget because the options sit in different kinds of control; code
        // that reads or sets the text has to find the real class first.
        QWidget *Control = nullptr;
        QString Default;
    };
    // One panel of "Руководство".
    struct TDirectorPanel
    {
        QString Key;
        // The pointers are copied with the struct, so a copied panel refers to the same widgets on
        // the form and not to new ones.
        QComboBox *Position = nullptr;
        QLabel *Name = nullptr;
        TcxImage *Photo = nullptr;
    };

    explicit TxpOptionsForm(QObject *Owner = nullptr);
    // Has to be defined where TqdmQuery is a complete type, because destroying m_options deletes
    // the query and this header only forward-declares it.
    ~TxpOptionsForm() override;

    QString GetAccessGroup() const override { return QStringLiteral("Настройка"); }
    QString GetAccessSection() const override { return QStringLiteral("Общие настройки"); }
    void FormCreate() override;
    void FormShow() override;
    void UpdateAccess() override;

    // The fallback is given by the caller on each call, so a key without a stored row still yields
    // a usable text.
    QString OptionValue(const QString &Key, const QString &Default) const;
    void LoadOptions();
    // False when nothing was written (a bad date, a password that cannot be
    // protected here).
    bool SaveOptions();
    // The statements of a save, in order.
    QStringList SaveStatements();
    // Static, so it works from Key and Text alone and sees no control of the form. The result is
    // SQL text that still has to be sent.
    static QString WriteOption(const QString &Key, const QString &Text);
    // The texts SaveOptions sends: 50 statements each, ";" and CR LF after each.
    static QStringList Batches(const QStringList &Statements);
    // Empty Bytes: the deletion of the row.
    static QString WriteOptionBlob(const QString &Key, const QByteArray &Bytes);
    // Returns a reference to the form's own list; it must not be kept after the form is destroyed.
    const QList<TTextOption> &TextOptions() const { return m_textOptions; }
    bool CasesEdited() const { return m_casesEdited; }

    // --- handlers
    void OkButtonClick();
    void CancelButtonClick();
    void Btn_GOU_Name_FlexClick();
    void btnUploadRulesPDFClick();
    void btnDownloadRulesPDFClick();
    void btnDeleteRulesPDFClick();
    void AdmissionRulesPDFeditChange();
    // Takes the box as an argument because the panels are kept in a list of open length and share
    // this handler; Box tells which panel is meant.
    void cbDirectorPoscxComboBoxPropertiesChange(QComboBox *Box);
    void edtMilType2ButtonClick();
    void EnglishNamePropertiesChange();
    void cxLabel6Click();
    void AdvGlowButton1Click();
    // The three EditingDone handlers return a result, unlike the other handlers. A plain signal
    // connection drops it, so code that depends on the outcome has to call them directly.
    bool FxCountEditEditingDone();
    bool ScheduleMaxMoveEditEditingDone();
    bool edtScheduleBeforeExamEditingDone();
    // An empty body: changing the school type has no effect through this handler.
    void edtSchoolTypePropertiesChange() {}

    // The server folder of the admission rules.
    static QString RulesFolder() { return QStringLiteral("Options_Files\\Admission_Rules\\"); }

    // --- components (names as the form has them)
    QTabWidget *PageControl = nullptr;
    // The pages are kept as members because refuse() needs the page of a rejected control: its tab
    // has to be in front before the control can take the focus.
    QWidget *tsMain = nullptr, *tsDetails = nullptr, *tsApplicants = nullptr, *tsDirectors = nullptr, *tsCons = nullptr,
            *tsDistance = nullptr, *tsAdmin = nullptr, *tsOther = nullptr;
    QPushButton *OkButton = nullptr, *CancelButton = nullptr;
    // "Главная"
    QLineEdit *EdtShortName = nullptr, *OVUNameEdit = nullptr, *DEPNameEdit = nullptr, *DomainNameEdit = nullptr;
    QPlainTextEdit *GOUNameEdit = nullptr, *cxMemoPhones = nullptr, *cxMemoAddress = nullptr;
    QPushButton *Btn_GOU_Name_Flex = nullptr;
    TcxImage *DepLogoImage = nullptr, *PhotoEdit = nullptr, *PNGLogoImage = nullptr;
    QComboBox *LPEdit = nullptr, *edtSchoolType = nullptr, *own_client_id_cxComboBox = nullptr, *edtLanguage = nullptr,
              *cxcbxClassJournalStyle = nullptr;
    TcxRxDateEdit *EducEndDate = nullptr, *DateFoundation = nullptr;
    QSpinBox *edtStatPerson = nullptr, *edtDiffPerson = nullptr, *edtMaxFileSize = nullptr, *edtJournalGradeBlockDays = nullptr,
             *edtCertGradeBlockDays = nullptr, *edtScheduleBeforeTest = nullptr, *edtScheduleMaxNumExams = nullptr,
             *edtScheduleMaxNumCredits = nullptr, *edtScheduleMaxNumWorks = nullptr;
    // Line edits, where most of the neighbouring numbers are spin boxes. A spin box keeps its
    // value within its range by itself, while these accept free text and so need the EditingDone
    // checks.
    QLineEdit *FxCountEdit = nullptr, *ScheduleMaxMoveEdit = nullptr, *edtScheduleBeforeExam = nullptr;
    QCheckBox *cb1HourLessons = nullptr, *Unite46 = nullptr, *cbControlPlan = nullptr;
    QLabel *cxLabel6 = nullptr;
    // "Реквизиты"
    QComboBox *ResidingSubjectEdit = nullptr, *IncorporationForm = nullptr, *OrganizationCategory = nullptr,
              *edtMilType = nullptr;
    QLineEdit *ResidingTownEdit = nullptr, *OKATO = nullptr, *OKVED = nullptr, *EGRUL = nullptr, *OKPOEdit = nullptr,
              *PostAddress = nullptr, *InternationalPhoneCode = nullptr, *Email = nullptr;
    QSpinBox *edtYearAccreditation = nullptr;
    QPlainTextEdit *EnglishName = nullptr, *renaming_org_cxMemo = nullptr;
    QCheckBox *BelongsMO = nullptr;
    TqdmButtonEdit *edtMilType2 = nullptr;
    // "Кандидаты"
    QLineEdit *AdmissionRulesPDFedit = nullptr;
    QPushButton *btnUploadRulesPDF = nullptr, *btnDownloadRulesPDF = nullptr, *btnDeleteRulesPDF = nullptr;
    // "Руководство"
    QScrollArea *DirectorsScroll = nullptr;
    QList<TDirectorPanel> Directors;
    // "Экспорт в конс. базу"
    QLineEdit *edtLocalEMail = nullptr, *edtPOP3Host = nullptr, *edtPOP3Port = nullptr, *edtPOP3UserId = nullptr,
              *edtPOP3Password = nullptr, *edtSMTPHost = nullptr, *edtSMTPPort = nullptr, *edtSMTPUserId = nullptr,
              *edtSMTPPassword = nullptr, *edtConsEMail = nullptr;
    // "Дистанционное обучение"
    QLineEdit *edtWebinarSrv = nullptr, *edtTestSrv = nullptr, *edtLibSrv = nullptr, *edtLocalLibSrv = nullptr,
              *edtExtLibSrv = nullptr, *PortalEdit = nullptr, *IS_URL = nullptr, *LogOutAction = nullptr;
    // "Администрирование"
    QCheckBox *NeedPasswordPEKEdit = nullptr, *cbHardwareSecurity = nullptr, *cbAntiVirusSecurity = nullptr,
              *passwordLettersCehckBox = nullptr;
    QComboBox *cbAuthentificateMethod = nullptr;
    QSpinBox *edtLoginLimit = nullptr, *edtUserLimit = nullptr, *minEdit = nullptr, *countEdit = nullptr,
             *minPasswordLengthEdit = nullptr;
    QLineEdit *cbHardwareSecurityPath = nullptr, *cbHardwareSecurityPathLinux = nullptr, *cbHardwareMessage = nullptr,
              *cbAntiVirusSecurityPath = nullptr, *cbAntiVirusSecurityPathLinux = nullptr, *cbAntiVirusMessage = nullptr;
    QPushButton *AdvGlowButton1 = nullptr;
    // "Другие настройки"
    QCheckBox *ShowRollbackFunctionsEdit = nullptr, *CloseEducationalStructureEdit = nullptr, *cbHideClosed = nullptr,
              *cbCheckVUS = nullptr;

protected:
    // Qt calls this only for objects on which the form was installed as a filter. Returning true
    // stops the event there; other events have to be passed on to the base class.
    bool eventFilter(QObject *Watched, QEvent *E) override;

private:
    void buildUi();
    QWidget *buildMainPage();
    QWidget *buildDetailsPage();
    QWidget *buildApplicantsPage();
    QWidget *buildDirectorsPage();
    QWidget *buildConsPage();
    QWidget *buildDistancePage();
    QWidget *buildAdminPage();
    QWidget *buildOtherPage();
    // A failed check: the box, the tab, the focus.
    void refuse(QWidget *Page, QWidget *Control, const QString &Text);
    // The bytes the picture is stored as: those of the loaded file when the
    // picture came from one, else PNG.
    QByteArray pictureBytes(TcxImage *Image) const;
    // The outcome comes back through Ok and not through the text, so Ok has to be tested before
    // the returned string is used.
    QString passwordToStore(const QString &Key, QLineEdit *Edit, bool &Ok) const;
    bool nameChanged() const;

    // Owned here and freed with the form, so nothing else may delete the query.
    std::unique_ptr<TqdmQuery> m_options;
    QList<TTextOption> m_textOptions;
    // Keyed by option key, like the key that passwordToStore takes.
    QMap<QString, QString> m_storedSecrets;
    bool m_casesEdited = false;
};
