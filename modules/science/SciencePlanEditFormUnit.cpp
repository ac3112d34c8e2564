#include "SciencePlanEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "Exceptions.h"
#include "Field.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpLookupFormUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

using namespace xp::record_form;

namespace {

const QString InstitutionSection = QStringLiteral("План научной работы вуза на год и плановый период посл.двух лет");
const QString DivisionSection = QStringLiteral("План научной работы подразделений вуза на год и плановый период посл.двух лет");

const char *const StatusNames[] = {"Проект", "Готов", "Утверждён", "Архив"};

// The approval-sheet group boxes, sections I to VII, with their columns.
const struct
{
    const char *Caption;
    const char *Field;
} ApprovalSections[] = {
    {"I. Приоритетные исследования Нордвал", "prior_research"},
    {"II. Исследования на учениях и других мероприятиях оперативной, мобилизационной и боевой подготовки, в "
     "повседневной деятельности штабов (управлений) и войск",
     "exercise_research"},
    {"III. Проведение научных конференций (форумов, семинаров, пленумов) в интересах решения задач, стоящих перед "
     "Нордвал",
     "conferences"},
    {"IV. Разработка научных трудов и монографий, нормативных и методических документов, учебников, учебных пособий, "
     "статей, подготовка докладов,",
     "publications"},
    {"V. Проведение изобретательской, рационализаторской, патентно-лицензионной работы", "inventions"},
    {"VI. Диссертационные исследования", "dissertations"},
    {"VII. Руководство научной работой. Прочие мероприятия", "sci_management"},
};

const char *const SectionCaptions[] = {
    "I. Приоритетные исследования", "II. Исследования на учениях", "III. Проведение научных конференций",
    "IV. Разработка научных трудов", "V. Изобретательская работа", "VI. Диссертационные исследования",
    "VII. Руководство научной работой. Прочие мероприятия"};

// Sections with their own Add, Delete and Edit buttons.
const int ButtonSections[] = {2, 3, 4, 5, 7};

TAdvGlowButton *smallButton(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(Name);
    b->setText(Caption);
    b->setAutoDefault(false);
    return b;
}

// A date edit's text in day, month, year order with the current separator;
// an empty edit passes.
bool dateTextValid(const TcxDateEdit *Edit)
{
    if (Edit->IsEmpty())
        return true;
    try {
        xp::strToDate(Edit->text().trimmed(), QStringLiteral("d/m/y"), QChar());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

TSciencePlanEditForm::TSciencePlanEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

QWidget *TSciencePlanEditForm::buildSignBlock(int Index, const QString &Caption, const char *Prefix)
{
    TSignBlock &b = Blocks[Index];
    const QString p = QString::fromLatin1(Prefix);
    auto *box = new QWidget(pSign);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    b.Check = new TcxDBCheckBox(box);
    b.Check->setObjectName(QStringLiteral("cx") + p);
    b.Check->setText(Caption);
    b.Check->SetDataSource(DataSource);
    b.Check->SetDataField(p.toLower());
    g->addWidget(b.Check, 0, 0, 1, 3);
    const auto row = [&](int Row, const QString &Label, QWidget *Editor, QWidget *Button) {
        auto *l = new QLabel(Label, box);
        l->setBuddy(Editor);
        g->addWidget(l, Row, 0);
        g->addWidget(Editor, Row, 1);
        if (Button)
            g->addWidget(Button, Row, 2);
        b.Controls << l << Editor;
        if (Button)
            b.Controls << Button;
    };
    const QByteArray field = p.toLower().toLatin1();
    b.Position = DBText(box, DataSource, qPrintable(QStringLiteral("edt%1Pos").arg(p)), (field + "_position_title").constData());
    b.PositionButton = smallButton(box, QStringLiteral("sb%1Pos").arg(p), QStringLiteral("..."));
    row(1, QStringLiteral("Должность"), b.Position, b.PositionButton);
    b.Person = DBText(box, DataSource, qPrintable(QStringLiteral("edt%1FIO").arg(p)), (field + "_fio_title").constData());
    b.PersonButton = smallButton(box, QStringLiteral("sb%1FIO").arg(p), QStringLiteral("..."));
    row(2, QStringLiteral("ФИО"), b.Person, b.PersonButton);
    b.Rank = DBText(box, DataSource, qPrintable(QStringLiteral("edt%1Rank").arg(p)), (field + "_rank").constData());
    row(3, QStringLiteral("Звание"), b.Rank, nullptr);
    b.Date = new TcxDateEdit(box);
    b.Date->setObjectName(QStringLiteral("cx%1Date").arg(p));
    row(4, QStringLiteral("Дата"), b.Date, nullptr);
    g->setColumnStretch(1, 1);
    connect(b.Check, &QCheckBox::stateChanged, this, [this, Index] {
        Guard(QStringLiteral("cx%1Change").arg(Index), [this, Index] { UpdateSignBlock(Index + 1); });
    });
    connect(b.PositionButton, &QPushButton::clicked, this,
            [this, Index] { Guard(QStringLiteral("sbPosClick"), [this, Index] { PickSignPosition(Index + 1); }); });
    connect(b.PersonButton, &QPushButton::clicked, this,
            [this, Index] { Guard(QStringLiteral("sbFIOClick"), [this, Index] { PickSignPerson(Index + 1); }); });
    connect(b.Date, &QLineEdit::textChanged, this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
    return box;
}

void TSciencePlanEditForm::buildUi()
{
    setObjectName(QStringLiteral("SciencePlanEditForm"));
    setWindowTitle(QStringLiteral("План научной работы ввуза за год и плановый период посл. двух лет"));
    Table->SetTableName(QStringLiteral("science_plan"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("science_plan");
    resize(1000, 700);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);

    tsMain = AddPage(PageControl, "tsMain", QStringLiteral("Главная"));
    auto *main = new QVBoxLayout(tsMain);
    pTop = new QFrame(tsMain);
    pTop->setObjectName(QStringLiteral("pTop"));
    auto *top = new QGridLayout(pTop);
    edtYear = DBText(pTop, DataSource, "edtYear", "year", 4);
    edtYear->setMaximumWidth(70);
    edtTitle = DBText(pTop, DataSource, "edtTitle", "title", 500);
    cxDate = new TcxDateEdit(pTop);
    cxDate->setObjectName(QStringLiteral("cxDate"));
    cxDate->setMaximumWidth(130);
    cbStatus = FixedListCombo(pTop, "cbStatus");
    for (const char *s : StatusNames)
        cbStatus->addItem(QString::fromUtf8(s));
    edtScan = ReadOnlyText(pTop, "edtScan");
    sbScanUpload = smallButton(pTop, QStringLiteral("sbScanUpload"), QStringLiteral("↑"));
    sbScanUpload->setToolTip(QStringLiteral("Загрузить файл на сервер"));
    sbScanDelete = smallButton(pTop, QStringLiteral("sbScanDelete"), QStringLiteral("×"));
    sbScanDelete->setToolTip(QStringLiteral("Удалить загруженный файл"));
    sbScanDownload = smallButton(pTop, QStringLiteral("sbScanDownload"), QStringLiteral("↓"));
    sbScanDownload->setToolTip(QStringLiteral("Открыть загруженный файл"));
    cbDivision = FixedListCombo(pTop, "cbDivision");
    const auto label = [this](const QString &Text, QWidget *Buddy) {
        auto *l = new QLabel(Text, pTop);
        l->setBuddy(Buddy);
        return l;
    };
    top->addWidget(label(QStringLiteral("Год"), edtYear), 0, 0);
    top->addWidget(edtYear, 0, 1);
    top->addWidget(label(QStringLiteral("Название"), edtTitle), 0, 2);
    top->addWidget(edtTitle, 0, 3, 1, 5);
    lblDate = label(QStringLiteral("Дата подписания"), cxDate);
    top->addWidget(lblDate, 1, 0);
    top->addWidget(cxDate, 1, 1);
    top->addWidget(label(QStringLiteral("Статус"), cbStatus), 1, 2);
    top->addWidget(cbStatus, 1, 3);
    lblScan = label(QStringLiteral("Подписанный документ"), edtScan);
    top->addWidget(lblScan, 1, 4);
    top->addWidget(edtScan, 1, 5);
    auto *scanButtons = new QHBoxLayout;
    scanButtons->addWidget(sbScanUpload);
    scanButtons->addWidget(sbScanDelete);
    scanButtons->addWidget(sbScanDownload);
    top->addLayout(scanButtons, 1, 6);
    lblDivision = label(QStringLiteral("Подразделение"), cbDivision);
    top->addWidget(lblDivision, 2, 0);
    top->addWidget(cbDivision, 2, 1, 1, 6);
    top->setColumnStretch(3, 1);
    top->setColumnStretch(5, 1);
    main->addWidget(pTop);

    pSign = new QFrame(tsMain);
    pSign->setObjectName(QStringLiteral("pSign"));
    auto *sign = new QGridLayout(pSign);
    sign->addWidget(buildSignBlock(0, QStringLiteral("Утверждено"), "Approve"), 0, 0);
    sign->addWidget(buildSignBlock(1, QStringLiteral("Согласовано"), "Agree"), 0, 1);
    sign->addWidget(buildSignBlock(2, QStringLiteral("Подписано"), "Sign"), 0, 2);
    cxMarking = new TcxDBCheckBox(pSign);
    cxMarking->setObjectName(QStringLiteral("cxMarking"));
    cxMarking->setText(QStringLiteral("Гриф"));
    cxMarking->SetDataSource(DataSource);
    cxMarking->SetDataField(QStringLiteral("marking"));
    mMarking = DBMemo(pSign, DataSource, "mMarking", "marking_content");
    mMarking->setMaximumHeight(50);
    sign->addWidget(cxMarking, 1, 0);
    sign->addWidget(mMarking, 1, 1, 1, 2);
    main->addWidget(pSign);
    pNote = new QFrame(tsMain);
    pNote->setObjectName(QStringLiteral("pNote"));
    auto *note = new QVBoxLayout(pNote);
    note->addWidget(new QLabel(QStringLiteral("Примечание (не выводится на печать)"), pNote));
    mComment = DBMemo(pNote, DataSource, "mComment", "comment");
    note->addWidget(mComment);
    main->addWidget(pNote, 1);

    // The seven sections; their grids and buttons are filled by the sections' own code.
    for (int s = 0; s < 7; ++s) {
        QWidget *tab = AddPage(PageControl, qPrintable(QStringLiteral("tsSection%1").arg(s + 1)),
                               QString::fromUtf8(SectionCaptions[s]));
        SectionTabs << tab;
        auto *l = new QVBoxLayout(tab);
        const int number = s + 1;
        if (number == 2 || number == 7) {
            auto *grid = new TcxTreeList(tab);
            grid->setObjectName(number == 2 ? QStringLiteral("FieldResearch") : QStringLiteral("GridOther"));
            grid->setProperty("Tag", number);
            SectionGrids.insert(number, grid);
            l->addWidget(grid, 1);
        } else {
            l->addStretch(1);
        }
        if (std::find(std::begin(ButtonSections), std::end(ButtonSections), number) != std::end(ButtonSections)) {
            auto *row = new QHBoxLayout;
            QList<TAdvGlowButton *> buttons;
            for (const char *caption : {"Добавить", "Удалить", "Изменить"}) {
                auto *b = smallButton(tab, QStringLiteral("btn%1_%2").arg(number).arg(buttons.size()),
                                      QString::fromUtf8(caption));
                row->addWidget(b);
                buttons << b;
            }
            row->addStretch(1);
            l->addLayout(row);
            SectionButtons.insert(number, buttons);
        }
    }

    tsApproval = AddPage(PageControl, "tsApproval", QStringLiteral("Лист согласования"));
    auto *scroll = new QScrollArea(tsApproval);
    scroll->setWidgetResizable(true);
    auto *sheet = new QWidget(scroll);
    auto *sheetLayout = new QVBoxLayout(sheet);
    for (int s = 0; s < 7; ++s) {
        auto *box = new QGroupBox(QString::fromUtf8(ApprovalSections[s].Caption), sheet);
        auto *bl = new QGridLayout(box);
        if (s == 3) {
            auto *more = new QLabel(QStringLiteral("научных отчетов, сообщений, рецензий, отзывов и заключений, научное "
                                                   "руководство работой (консультирование) соискателей ученых степеней"),
                                    box);
            more->setWordWrap(true);
            bl->addWidget(more, 0, 0, 1, 2);
        }
        TcxDBMemo *memo = DBMemo(box, DataSource, qPrintable(QStringLiteral("mApproval%1").arg(s + 1)),
                                 ApprovalSections[s].Field);
        memo->setMinimumHeight(60);
        auto *button = smallButton(box, QStringLiteral("btnApprovalSheet%1").arg(s + 1), QStringLiteral("..."));
        bl->addWidget(memo, 1, 0);
        bl->addWidget(button, 1, 1, Qt::AlignTop);
        ApprovalMemos << memo;
        ApprovalButtons << button;
        connect(button, &QPushButton::clicked, this,
                [this, s] { Guard(QStringLiteral("btnApprovalSheetClick"), [this, s] { btnApprovalSheetClick(s + 1); }); });
        sheetLayout->addWidget(box);
    }
    scroll->setWidget(sheet);
    (new QVBoxLayout(tsApproval))->addWidget(scroll);

    tsAppendix = AddPage(PageControl, "tsAppendix", QStringLiteral("Приложение"));
    auto *appendix = new QGridLayout(tsAppendix);
    for (int g = 0; g < 3; ++g) {
        TcxDBMemo *memo = DBMemo(tsAppendix, DataSource, qPrintable(QStringLiteral("mGoal%1").arg(g + 1)),
                                 qPrintable(QStringLiteral("goal%1_desc").arg(g + 1)));
        auto *button = smallButton(tsAppendix, QStringLiteral("btnGoal%1").arg(g + 1), QStringLiteral("..."));
        appendix->addWidget(memo, g, 0);
        appendix->addWidget(button, g, 1, Qt::AlignTop);
        GoalMemos << memo;
        GoalButtons << button;
        connect(button, &QPushButton::clicked, this,
                [this, g] { Guard(QStringLiteral("AppendixEditClick"), [this, g] { AppendixEditClick(g + 1); }); });
    }
    cbAppendixInclude = new QCheckBox(QStringLiteral("Включить в план"), tsAppendix);
    cbAppendixInclude->setObjectName(QStringLiteral("cbAppendixInclude"));
    appendix->addWidget(cbAppendixInclude, 3, 0);
    tsUkaz = AddPage(PageControl, "tsUkaz", QStringLiteral("Орг. указания"));
    auto *ukaz = new QVBoxLayout(tsUkaz);
    mUkaz = DBMemo(tsUkaz, DataSource, "mUkaz", "ukaz");
    ukaz->addWidget(mUkaz, 1);
    cbUkazInclude = new QCheckBox(QStringLiteral("Включить в план"), tsUkaz);
    cbUkazInclude->setObjectName(QStringLiteral("cbUkazInclude"));
    ukaz->addWidget(cbUkazInclude);

    PrintButtonPlan = smallButton(BottomPanel, QStringLiteral("PrintButtonPlan"), QStringLiteral("Печать плана"));
    ApplyButton = smallButton(BottomPanel, QStringLiteral("ApplyButton"), QStringLiteral("Сохранить и продолжить"));
    if (auto *buttons = qobject_cast<QBoxLayout *>(SaveButton->parentWidget()->layout())) {
        buttons->insertWidget(0, PrintButtonPlan);
        buttons->insertWidget(buttons->indexOf(SaveButton), ApplyButton);
    }

    connect(ApplyButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ApplyButtonClick"), [this] { ApplyButtonClick(); }); });
    connect(sbScanUpload, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbScanUploadClick"), [this] { sbScanUploadClick(); }); });
    connect(sbScanDelete, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbScanDeleteClick"), [this] { sbScanDeleteClick(); }); });
    connect(sbScanDownload, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbScanDownloadClick"), [this] { sbScanDownloadClick(); }); });
    connect(Blocks[0].Date, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("cxApproveDateChange"), [this] { cxApproveDateChange(); }); });
    connect(cxDate, &QLineEdit::textChanged, this, [this] {
        Guard(QStringLiteral("cxDateChange"), [this] { cxDateChange(); });
        if (!IsUpdating())
            MarkModified();
    });
    connect(cbStatus, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
    connect(cbDivision, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
}

QString TSciencePlanEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TSciencePlanEditForm::GetAccessSection() const
{
    return DivisionMode ? DivisionSection : InstitutionSection;
}

QString TSciencePlanEditForm::fieldText(const char *Field) const
{
    TField *f = Table->FindField(QString::fromLatin1(Field));
    return f && !f->IsNull() ? f->AsString() : QString();
}

void TSciencePlanEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentWidget(tsMain);
}

void TSciencePlanEditForm::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentWidget(tsMain);
    if (!DivisionMode) {
        // The division row is cut off.
        pTop->setFixedHeight(79);
        lblDivision->setVisible(false);
        cbDivision->setVisible(false);
        cbDivision->setEnabled(false);
        DivisionID = 0;
    } else {
        FillDivisions();
    }
}

void TSciencePlanEditForm::FillDivisions()
{
    BeginUpdate();
    auto end = qScopeGuard([this] { EndUpdate(); });
    QString sql;
    if (IsNewRecord()) {
        const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
        sql = xp::format(
            QStringLiteral("SELECT d.id, COALESCE(NULLIF(TRIM(d.shortname), ''), d.name) AS title \r\n"
                           "FROM vw_divisions d \r\n"
                           "WHERE lower(COALESCE(d.status, '')) LIKE 'д%%' \r\n"
                           "  AND (%1:d = 2 OR d.id IN (SELECT unnest(pg.sdid) FROM permission2mid p2m \r\n"
                           "       JOIN permission_groups pg ON pg.pmid = p2m.pmid WHERE p2m.mid = %0:d)) \r\n"
                           "ORDER BY d.kind DESC, \r\n"
                           "  CASE WHEN COALESCE(NULLIF(TRIM(d.shortname), ''), d.name) ~ '^[+-]?[0-9]{1,16}' \r\n"
                           "       THEN substring(COALESCE(NULLIF(TRIM(d.shortname), ''), d.name) FROM '^[+-]?[0-9]{1,16}')::int8 END "
                           "NULLS LAST, 2"),
            {mid, AdminLevel2});
    } else {
        sql = xp::format(QStringLiteral("  SELECT d.id, COALESCE(NULLIF(TRIM(d.shortname), ''), d.name) AS title \r\n"
                                        "  FROM vw_divisions d \r\n  WHERE d.id = %0:d "),
                         {qint32(Table->FieldByName(QStringLiteral("depid"))->AsInteger())});
    }
    dataModule().FillComboFromSQL(cbDivision, sql, false, false);
    if (cbDivision->count() == 0) {
        DivisionID = 0;
    } else {
        cbDivision->setCurrentIndex(0);
        if (IsNewRecord() && PresetDivisionID > 0)
            SelectComboByKey(cbDivision, PresetDivisionID);
        DivisionID = qint32(GetSelectedKey(cbDivision, 0));
    }
    cbDivision->setEnabled(cbDivision->count() > 1);
}

void TSciencePlanEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    const QString admin = AccessObjecLocal(GetAccessGroup(), GetAccessSection() + QStringLiteral(". Администратор"));
    AdminLevel2 = admin.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0   ? 2
                  : admin.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0 ? 1
                                                                                      : 0;
    if (AdminLevel2 == 2)
        ReadOnly = false;
    if (DivisionMode && AdminLevel2 < 2 && !ReadOnly && !IsNewRecord()) {
        QVariant own;
        dataModule().GetValueFromSQL(
            own, xp::format(QStringLiteral("SELECT 1 \r\nFROM people p \r\nJOIN permission2mid p2m ON p2m.mid = p.mid \r\n"
                                           "JOIN permission_groups pg ON pg.pmid = p2m.pmid \r\n"
                                           "WHERE (p.mid = %0:d) AND (%1:d = ANY(pg.sdid));"),
                            {xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0,
                             qint32(Table->FieldByName(QStringLiteral("depid"))->AsInteger())}));
        if (own.toInt() != 1)
            ReadOnly = true;
    }
    Table->ReadOnly = ReadOnly;
    if (ReadOnly) {
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        ApplyButton->setVisible(false);
        for (QWidget *w : {static_cast<QWidget *>(pTop), static_cast<QWidget *>(pSign), static_cast<QWidget *>(pNote)})
            w->setEnabled(false);
        for (auto it = SectionButtons.begin(); it != SectionButtons.end(); ++it) {
            it.value()[0]->setEnabled(false);
            it.value()[1]->setEnabled(false);
            it.value()[2]->setText(QStringLiteral("Просмотр"));
        }
        cbAppendixInclude->setEnabled(false);
        cbUkazInclude->setEnabled(false);
        for (TAdvGlowButton *b : GoalButtons)
            b->setEnabled(false);
    }
}

void TSciencePlanEditForm::NewData()
{
    TxpEditForm::NewData();
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, cxDate, lblScan, edtScan, sbScanUpload, sbScanDelete,
                                                       sbScanDownload, PrintButtonPlan})
        w->setEnabled(false);
    BeginUpdate();
    cbStatus->setCurrentIndex(0);
    EndUpdate();
    for (int i = 1; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, false);
    if (Table->State() != dsInsert)
        return;
    Table->FieldByName(QStringLiteral("year"))->SetAsInteger(xp::today().year());
    Table->FieldByName(QStringLiteral("goal1_name"))
        ->SetAsString(QStringLiteral("Развитие теории и практики материально-технического обеспечения Нордвал, научного "
                                     "обоснования и сопровождения программ и планов строительства, подготовки и "
                                     "применения системы МТО Нордвал."));
    Table->FieldByName(QStringLiteral("goal2_name"))
        ->SetAsString(QStringLiteral("Развитие и совершенствование системы МТО, создание перспективных образцов ВВТ "
                                     "(ракетно-артиллерийское вооружение)."));
    Table->FieldByName(QStringLiteral("goal3_name"))->SetAsString(QStringLiteral("Совершенствование образовательного процесса академии."));
    Table->FieldByName(QStringLiteral("marking_content"))->SetAsString(QStringLiteral("Для служебного пользования"));
}

void TSciencePlanEditForm::LoadData()
{
    PrintButtonPlan->setEnabled(true);
    ApplyButton->setVisible(true);
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, true);
    FolderName = xp::format(QStringLiteral("science_plan\\%d\\"), {qint32(xp::varToInt64(ID))});
    {
        TStringList listed;
        dataModule().ListServerFolders({FolderName}, listed);
        DocumentName = listed.Text().trimmed();
    }
    edtScan->setText(DocumentName);
    NewDocument = false;
    TxpEditForm::LoadData();
    BeginUpdate();
    TField *depid = Table->FieldByName(QStringLiteral("depid"));
    DivisionID = depid->IsNull() ? 0 : depid->AsInteger();
    TField *status = Table->FieldByName(QStringLiteral("status"));
    cbStatus->setCurrentIndex(qBound(0, (status->IsNull() ? 1 : status->AsInteger()) - 1, 3));
    cbDivision->setEnabled(false);
    for (int b = 1; b <= 3; ++b)
        UpdateSignBlock(b);
    LoadSections();
    const auto date = [this](const char *Field) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        return f->IsNull() ? QDate() : f->AsDateTime().date();
    };
    m_mirroring = true;
    cxDate->setDate(date("plan_date"));
    Blocks[0].Date->setDate(date("approve_date"));
    Blocks[1].Date->setDate(date("agree_date"));
    Blocks[2].Date->setDate(date("sign_date"));
    m_mirroring = false;
    EndUpdate();
    if (ReadOnly || Table->ReadOnly) {
        ApplyButton->setVisible(false);
        SaveButton->setVisible(false);
    }
    ApplyStatusLock(cbStatus->currentIndex() > 1);
}

void TSciencePlanEditForm::LoadSections()
{
    // The section tabs load their grids here.
}

void TSciencePlanEditForm::SaveForums()
{
    // The conferences of section III are written here.
}

void TSciencePlanEditForm::ApplyStatusLock(bool Locked)
{
    QList<QWidget *> controls{edtYear, lblDate, cxDate, lblScan, edtScan, sbScanUpload, sbScanDelete, sbScanDownload,
                              edtTitle, pSign, pNote, cbAppendixInclude, cbUkazInclude, mUkaz};
    for (TAdvGlowButton *b : GoalButtons)
        controls << b;
    for (TcxDBMemo *m : GoalMemos)
        controls << m;
    for (auto it = SectionButtons.begin(); it != SectionButtons.end(); ++it) {
        controls << it.value()[0] << it.value()[1];
        if (Locked && it.key() != 3)
            it.value()[2]->setText(QStringLiteral("Просмотр"));
    }
    for (QWidget *w : controls)
        w->setEnabled(!Locked);
}

void TSciencePlanEditForm::UpdateSignBlock(int Block)
{
    const TSignBlock &b = Blocks[Block - 1];
    for (QWidget *w : b.Controls)
        w->setEnabled(b.Check->isChecked());
}

void TSciencePlanEditForm::cxApproveDateChange()
{
    if (m_mirroring)
        return;
    m_mirroring = true;
    cxDate->setText(Blocks[0].Date->text());
    m_mirroring = false;
}

void TSciencePlanEditForm::cxDateChange()
{
    if (m_mirroring)
        return;
    m_mirroring = true;
    Blocks[0].Date->setText(cxDate->text());
    m_mirroring = false;
}

void TSciencePlanEditForm::PickSignPosition(int Block)
{
    TSignBlock &b = Blocks[Block - 1];
    if (b.Position->text().trimmed().isEmpty())
        b.PositionID = 0;
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT DISTINCT\r\n  pos.pid, \r\n  pos.\"name\" AS \"Должность\" \r\nFROM vw_staff vs \r\n"
                                     "JOIN positions pos ON pos.pid = vs.positionid \r\nORDER BY pos.\"name\" "),
                      QStringLiteral("positions"), QStringLiteral("pid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор должности"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    TakeSignPosition(Block, chosen.toInt());
}

void TSciencePlanEditForm::TakeSignPosition(int Block, qint32 PositionID)
{
    TSignBlock &b = Blocks[Block - 1];
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    b.PositionID = PositionID;
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT \"name\" FROM positions WHERE pid = %d"), {PositionID}));
    b.Position->Field()->SetAsString(name);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT vs.mid, xp_f_get_mid_fio(vs.mid, 4) AS fio, mr.short_title AS rank \r\nFROM vw_staff vs \r\n"
                       "JOIN xp_personal_file pf ON vs.mid = pf.mid \r\nLEFT JOIN military_rank mr ON pf.\"MilitaryRank\" = "
                       "mr.id_mil_rank \r\nWHERE vs.positionid = %0:d"),
        {PositionID}));
    if (q->RecordCount() == 1) {
        b.PersonID = xp::fieldInt(*q, "mid");
        b.Person->Field()->SetAsString(xp::fieldText(*q, "fio"));
        b.Rank->Field()->SetAsString(xp::fieldText(*q, "rank"));
    } else {
        b.PersonID = 0;
        b.Person->Field()->Clear();
        b.Rank->Field()->Clear();
    }
    MarkModified();
}

void TSciencePlanEditForm::PickSignPerson(int Block)
{
    TSignBlock &b = Blocks[Block - 1];
    if (b.Position->text().trimmed().isEmpty())
        b.PositionID = 0;
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("SELECT \r\n  vs.id, \r\n  xp_f_get_mid_fio(vs.mid, 0) AS \"ФИО\", \r\n"
                                                "  pos.\"name\" AS \"Должность\", \r\n  vs.is_main AS \"Основная\", \r\n"
                                                "  vd.\"name\" AS \"Подразделение\" \r\nFROM vw_staff vs \r\n"
                                                "JOIN positions pos ON pos.pid = vs.positionid \r\n"
                                                "JOIN vw_divisions vd ON vd.id = vs.depid \r\n"
                                                "WHERE CASE WHEN %0:d <> 0 THEN vs.positionid = %0:d ELSE 0 = 0 END \r\n"
                                                "ORDER BY 2 "),
                                 {b.PositionID}),
                      QStringLiteral("vw_staff"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор отрудника"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    TakeSignPerson(Block, chosen.toInt());
}

void TSciencePlanEditForm::TakeSignPerson(int Block, qint32 StaffID)
{
    TSignBlock &b = Blocks[Block - 1];
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    const auto text = [](const QString &SQL) {
        QString value;
        dataModule().GetStringFromSQL(value, SQL);
        return value;
    };
    b.PersonID = text(QStringLiteral("SELECT mid FROM vw_staff WHERE id = ") + QString::number(StaffID)).toInt();
    b.Person->Field()->SetAsString(text(xp::format(
        QStringLiteral("SELECT xp_f_get_mid_fio(pf.mid, 4) \r\nFROM xp_personal_file pf \r\nWHERE pf.mid = %0:d; "), {b.PersonID})));
    b.Rank->Field()->SetAsString(text(xp::format(QStringLiteral("SELECT mr.short_title \r\nFROM xp_personal_file pf \r\n"
                                                                "LEFT JOIN military_rank mr ON pf.\"MilitaryRank\" = "
                                                                "mr.id_mil_rank \r\nWHERE pf.mid = %0:d; "),
                                                 {b.PersonID})));
    b.PositionID = text(QStringLiteral("SELECT positionid FROM vw_staff WHERE id = ") + QString::number(StaffID)).toInt();
    b.Position->Field()->SetAsString(
        text(xp::format(QStringLiteral("SELECT \"name\" FROM positions WHERE pid = %d"), {b.PositionID})));
    MarkModified();
}

void TSciencePlanEditForm::btnApprovalSheetClick(int Section)
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS \"ФИО\", \r\n"
                                     "  (SELECT string_agg(DISTINCT mr.title, ', ') FROM xp_personal_file pf \r\n"
                                     "   JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" WHERE pf.mid = p.mid) "
                                     "AS \"Воинское звание\", \r\n"
                                     "  (SELECT string_agg(DISTINCT COALESCE(NULLIF(d.shortname, ''), d.name), ', ') \r\n"
                                     "   FROM vw_staff s JOIN vw_divisions d ON d.id = s.depid WHERE s.mid = p.mid) "
                                     "AS \"Подразделение\" \r\n"
                                     "FROM people p WHERE p.mid IN (SELECT mid FROM teachers) ORDER BY 2"),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(), QString(), false,
                      true, 0, QString(), QString(), QString(), false, false))
        return;
    AddApprovalLines(Section, chosen);
}

void TSciencePlanEditForm::AddApprovalLines(int Section, const QString &Ids)
{
    const QString list = xp::SafeKeyList(Ids);
    QString lines;
    dataModule().GetStringFromSQL(
        lines, QStringLiteral("SELECT string_agg(line, E'\\n' ORDER BY fio) FROM ( \r\n"
                              "  SELECT xp_f_get_mid_fio(xpf.mid, 1) AS fio, \r\n"
                              "    concat_ws(' ', string_agg(DISTINCT mr.title, ', '), xp_f_get_mid_fio(xpf.mid, 1)) AS line \r\n"
                              "  FROM xp_personal_file xpf \r\n"
                              "  LEFT JOIN military_rank mr ON mr.id_mil_rank = xpf.\"MilitaryRank\" \r\n"
                              "  WHERE xpf.mid in (%1) GROUP BY xpf.mid) t")
                   .arg(list));
    if (lines.isEmpty())
        return;
    TField *f = Table->FieldByName(QString::fromLatin1(ApprovalSections[Section - 1].Field));
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    const QString old = f->IsNull() ? QString() : f->AsString();
    f->SetAsString(old.trimmed().isEmpty() ? lines : old + QStringLiteral("\r\n") + lines);
    MarkModified();
}

void TSciencePlanEditForm::AppendixEditClick(int)
{
    // The goals are edited in their memos; the buttons have no action of their own.
}

bool TSciencePlanEditForm::failOn(QWidget *Focus, const QString &Message, bool ToMain)
{
    if (ToMain)
        PageControl->setCurrentWidget(tsMain);
    if (Focus && Focus->isVisible() && Focus->isEnabled())
        Focus->setFocus();
    program_messages::Information(Message);
    return false;
}

bool TSciencePlanEditForm::checkStatusChange(int NewStatus)
{
    const int old = Table->FieldByName(QStringLiteral("status"))->AsInteger();
    static const QList<int> allowed[] = {{2}, {1, 3}, {2, 4}, {3}};
    static const char *const refusals[] = {"Можно перевести только в статус \"Готов\"",
                                           "Можно перевести только в статус \"Проект\" или \"Утверждён\"",
                                           "Можно перевести только в статус \"Готов\" или \"Архив\"",
                                           "Можно перевести только в статус \"Утверждён\""};
    if (old >= 1 && old <= 4 && !allowed[old - 1].contains(NewStatus))
        return failOn(cbStatus, QString::fromUtf8(refusals[old - 1]), true);
    if (NewStatus >= 2) {
        static const char *const counts[] = {
            "SELECT COUNT(id) FROM science_plan WHERE \"year\" = %0:d AND status = 2 AND COALESCE(depid, 0) = %1:d; ",
            "SELECT COUNT(id) FROM science_plan WHERE \"year\" = %d AND status = 3 AND COALESCE(depid, 0) = %1:d; ",
            "SELECT COUNT(id) FROM science_plan WHERE \"year\" = %d AND status = 4 AND COALESCE(depid, 0) = %1:d; "};
        static const char *const taken[] = {"За один год может быть только один план со статусом \"Готов\"",
                                            "За один год может быть только один план со статусом \"Утверждён\"",
                                            "За один год может быть только один план со статусом \"Архив\""};
        QVariant n;
        dataModule().GetValueFromSQL(n, xp::format(QString::fromUtf8(counts[NewStatus - 2]),
                                                   {edtYear->text().toInt(), DivisionMode ? DivisionID : 0}));
        if (n.toInt() != 0)
            return failOn(cbStatus, QString::fromUtf8(taken[NewStatus - 2]), true);
    }
    if (NewStatus == 3) {
        if (cxDate->IsEmpty())
            return failOn(cbStatus, QStringLiteral("Для сохранения со статусом \"Утверждён\" укажите дату утверждения"), true);
        if (edtScan->text().trimmed().isEmpty())
            return failOn(cbStatus,
                          QStringLiteral("Для сохранения со статусом \"Утверждён\" приложите отсканированный документ"), true);
    }
    return true;
}

bool TSciencePlanEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const QString year = edtYear->text();
    bool number = false;
    year.toInt(&number);
    if (year.size() != 4 || year == QLatin1String("0000") || !number)
        return failOn(edtYear, QStringLiteral("Неверно задан год."), false);
    if (!dateTextValid(cxDate))
        return failOn(cxDate, QStringLiteral("Некорректное значение даты"), false);
    if (DivisionMode && GetSelectedKey(cbDivision, 0) <= 0)
        return failOn(cbDivision, QStringLiteral("Укажите подразделение"), false);
    const int chosen = cbStatus->currentIndex() + 1;
    TField *stored = Table->FieldByName(QStringLiteral("status"));
    if ((stored->IsNull() ? 1 : stored->AsInteger()) != chosen && !checkStatusChange(chosen))
        return false;
    if (edtTitle->text().trimmed().isEmpty())
        return failOn(edtTitle, QStringLiteral("Укажите название"), true);
    for (const TSignBlock &b : Blocks)
        if (b.Check->isChecked() && !dateTextValid(b.Date))
            return failOn(b.Date, QStringLiteral("Некорректное значение даты"), true);
    return true;
}

void TSciencePlanEditForm::CollectNullFields()
{
    NullFields.clear();
    for (int i = 0; i < Table->FieldCount(); ++i) {
        TField *f = Table->Fields()[i];
        // A cleared text edit leaves an empty text where the column wants NULL.
        const bool empty = f->IsNull() || ((f->DataType() == ftString || f->DataType() == ftMemo || f->DataType() == ftWideString)
                                           && f->AsString().isEmpty());
        if (empty && f->FieldName().compare(Table->KeyField, Qt::CaseInsensitive) != 0)
            NullFields << f->FieldName();
    }
}

void TSciencePlanEditForm::WriteNullFields()
{
    QStringList statements;
    const qint32 id = qint32(xp::varToInt64(ID));
    for (const QString &name : NullFields)
        statements << xp::format(QStringLiteral("UPDATE %0:s SET %2:s = NULL WHERE %1:s = %3:d; "),
                                 {Table->TableName(), Table->KeyField, name, id});
    if (!statements.isEmpty())
        dataModule().ExecuteSQL(statements.join(QStringLiteral("\r\n")));
}

void TSciencePlanEditForm::SaveData()
{
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cbStatus->currentIndex() + 1);
    TField *depid = Table->FieldByName(QStringLiteral("depid"));
    if (DivisionMode)
        depid->SetAsInteger(qint32(GetSelectedKey(cbDivision, 0)));
    else
        depid->Clear();
    const auto putDate = [this](const char *Field, const TcxDateEdit *Edit) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        if (Edit->IsEmpty() || !Edit->Date().isValid())
            f->Clear();
        else
            f->SetAsDateTime(QDateTime(Edit->Date(), QTime()));
    };
    putDate("plan_date", cxDate);
    putDate("approve_date", Blocks[0].Date);
    putDate("agree_date", Blocks[1].Date);
    putDate("sign_date", Blocks[2].Date);
    Table->UpdateRecord();
    Accepted = ValidateData();
    CollectNullFields();
    TxpEditForm::SaveData();
    if (!Accepted)
        return;
    FolderName = xp::format(QStringLiteral("science_plan\\%d\\"), {qint32(xp::varToInt64(ID))});
    WriteNullFields();
    SaveForums();
    if (NewDocument) {
        TStringList listed;
        dataModule().ListServerFolders({FolderName}, listed);
        QStringList names;
        for (int i = 0; i < listed.Count(); ++i)
            names << listed.Strings(i).trimmed();
        const QString wanted = QFileInfo(DocumentName).fileName().trimmed();
        // The new document goes up first: a refused upload keeps the signed one.
        if (!DocumentName.isEmpty() && !UploadScan())
            return;
        for (const QString &n : names)
            if (n != wanted)
                dataModule().qdmConnection()->RemoveFile(ConcatPaths({FolderName, n}));
        DocumentName = wanted;
        NewDocument = false;
    }
}

void TSciencePlanEditForm::ApplyButtonClick()
{
    if (!ValidateData())
        return;
    SaveData();
    if (Accepted)
        LoadData();
}

void TSciencePlanEditForm::sbScanUploadClick()
{
    if (IsNewRecord())
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString path = xp::runFileDialog(dialog);
    if (path.isEmpty())
        return;
    if (!DocumentName.isEmpty() && !ConfirmYesNo(QStringLiteral("Заменить файл на сервере?")))
        return;
    if (!CheckUploadFileSize(path)) {
        program_messages::Information(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return;
    }
    DocumentName = path;
    edtScan->setText(QFileInfo(path).fileName().trimmed());
    NewDocument = true;
    MarkModified();
}

bool TSciencePlanEditForm::UploadScan()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!CheckUploadFileSize(DocumentName)) {
        program_messages::Information(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return false;
    }
    try {
        dataModule().qdmConnection()->UploadFile(DocumentName, ConcatPaths({FolderName, QFileInfo(DocumentName).fileName()}),
                                                 false, nullptr);
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        program_messages::ErrorReport(own ? own->message() : QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

void TSciencePlanEditForm::sbScanDeleteClick()
{
    if (!ConfirmYesNo(QStringLiteral("Удалить файл с сервера?")))
        return;
    DeleteScan();
}

void TSciencePlanEditForm::DeleteScan()
{
    TStringList listed;
    dataModule().qdmConnection()->GetDirectoryListing(FolderName, listed);
    for (int i = 0; i < listed.Count(); ++i)
        dataModule().qdmConnection()->RemoveFile(ConcatPaths({FolderName, listed.Strings(i).trimmed()}));
    DocumentName.clear();
    NewDocument = false;
    edtScan->clear();
}

void TSciencePlanEditForm::sbScanDownloadClick()
{
    if (NewDocument) {
        program_messages::Information(QStringLiteral("Для скачивания файла с сервера сохраните изменения"));
        return;
    }
    DownloadScan();
}

void TSciencePlanEditForm::DownloadScan()
{
    if (edtScan->text().isEmpty())
        return;
    const QFileInfo document(DocumentName);
    QFileDialog dialog(this, QStringLiteral("Сохранение файла"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    dialog.selectFile(document.completeBaseName());
    QString target = xp::runFileDialog(dialog);
    if (target.isEmpty())
        return;
    if (!document.suffix().isEmpty())
        target += u'.' + document.suffix();
    if (QFileInfo::exists(target)
        && !ConfirmYesNo(QStringLiteral("Файл \"") + target + QStringLiteral("\" существует. Перезаписать?")))
        return;
    {
        QFile probe(target);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            program_messages::Warning(QStringLiteral("Процесс с таким именем уже запущен."));
            return;
        }
        probe.close();
        if (!existed)
            probe.remove();
    }
    try {
        dataModule().DownloadFile(ConcatPaths({FolderName, DocumentName}), target);
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        program_messages::ErrorReport(QStringLiteral("Невозможно сохранить файл \"") + target + QStringLiteral("\".\r\n")
                                      + (own ? own->message() : QString::fromLocal8Bit(e.what())));
    }
}
