#include "ScienceReportDirectEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "ScienceReportForumsEditFormUnit.h"
#include "ScienceReportResultsEditFormUnit.h"
#include "ScienceSignedRecord.h"
#include "ScienceReportTrainingsEditFormUnit.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "StringList.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "report_frames/xpReportSectionSelectorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const sectionCaptions[] = {
    " I. Общие количественные показатели выполнения плана научной работы",
    "II. Основные результаты, полученные при выполнении исследований",
    "III. Оперативные задания",
    "IV. Сведения о научных конференциях ",
    "V. Исследования на учениях ",
    "VI. Проведение изобретательской, рационализаторской и патентно-лицензионной работы",
    "VII. Сведения о диссертационных исследованиях ",
    "VIII. Сведения о результатах деятельности по другим направлениям научной работы",
    "IX. Основные недостатки, выявленные в ходе проверки за отчетный период, их причины, принятые меры ",
    "X. Выводы и предложения ",
};

// A key cell; empty and null are no key (0).
qint64 cellKey(const QVariant &Value)
{
    const xp::TVarKind kind = xp::varKind(Value);
    return kind == xp::TVarKind::Empty || kind == xp::TVarKind::Null ? 0 : xp::varToInt64(Value);
}

// A date cell as loaded or as its editor stores it (a day number).
QDate cellDate(const QVariant &Value)
{
    if (xp::varIsEmptyOrNull(Value))
        return QDate();
    if (Value.typeId() == QMetaType::QDateTime)
        return Value.toDateTime().date();
    if (Value.typeId() == QMetaType::QDate)
        return Value.toDate();
    const TDateTime days = xp::varToDateTime(Value);
    return days > 0 ? xp::daysToDate(days) : QDate();
}

QString text(TcxTreeListNode *Node, int Column)
{
    return Node->getValue(Column).toString();
}

} // namespace

TScienceReportDirectEditForm::TScienceReportDirectEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("ScienceReportDirectEditForm"));
    Table->SetTableName(QStringLiteral("science_report"));
    Table->KeyField = QStringLiteral("id");
    buildUi();
    FinishCreate();
}

TScienceReportDirectEditForm::~TScienceReportDirectEditForm() = default;

int TScienceReportDirectEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^science_report\\\\(\\d+)\\\\$"), Path);
}

QString TScienceReportDirectEditForm::ReportFolder(qint32 Id)
{
    return xp::format(QStringLiteral("science_report\\%d\\"), {Id});
}

void TScienceReportDirectEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(780, 640);
    pcMain = xp::science::CreateRecordPages(ClientPanel);
    tcMain = AddPage(pcMain, "tcMain", QStringLiteral("Главная"));
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "tc" + QByteArray::number(i + 1);
        Sections << AddPage(pcMain, name.constData(), QString::fromUtf8(sectionCaptions[i]));
    }
    buildHead();
    buildIndicators();

    auto gridPage = [](QWidget *Page) {
        auto *l = new QVBoxLayout(Page);
        l->setContentsMargins(2, 2, 2, 2);
        return l;
    };
    GridResults = rowGrid(Sections[1], "GridResults",
                          {QStringLiteral("№ п/п"), QStringLiteral("Наименование работ, шифр"), QStringLiteral("Основные научные результаты"),
                           QStringLiteral("Оценка ожидаемой эффективности от реализации"), QStringLiteral("Трудозатраты планируемые"),
                           QStringLiteral("Трудозатраты фактические")});
    gridPage(Sections[1])->addWidget(GridResults);
    OperGrid = new TcxTreeList(Sections[2]);
    OperGrid->setObjectName(QStringLiteral("OperGrid"));
    xp::addTreeListColumn(OperGrid, "OperIDCol", QString(), "Integer", 40, false);
    xp::addTreeListColumn(OperGrid, "OperTemaCol", QStringLiteral("Тема"), "String", 160);
    xp::addTreeListColumn(OperGrid, "OperGoalCol", QStringLiteral("Цель"), "String", 120);
    xp::addTreeListColumn(OperGrid, "OperTaskCol", QStringLiteral("Задачи"), "String", 120);
    xp::addTreeListColumn(OperGrid, "OperResultCol", QStringLiteral("Полученный результат"), "String", 140);
    xp::addTreeListColumn(OperGrid, "OperStartCol", QStringLiteral("с"), "DateTime", 80);
    xp::addTreeListColumn(OperGrid, "OperEndCol", QStringLiteral("по"), "DateTime", 80);
    xp::addTreeListColumn(OperGrid, "OperDocumentCol", QStringLiteral("Документ подтверждающий выполнение"), "String", 140);
    xp::addTreeListColumn(OperGrid, "OperHoursCol", QStringLiteral("Фактические трудозатраты"), "String", 100);
    xp::addTreeListColumn(OperGrid, "OperContractorCol", QStringLiteral("Исполнитель"), "String", 120);
    OperGrid->setOptionsData({TcxTreeDataOption::tlEditing});
    OperGrid->setOnLoaded([this](QObject *) { OperGridLoaded(); });
    OperGrid->loaded();
    for (TcxTreeListColumn *c : {OperStartCol, OperEndCol})
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    OperHoursCol->Properties()->setColumnEditorClass(TColumnEditorClass::ceTextEdit);
    for (TcxTreeListColumn *c : {OperTemaCol, OperGoalCol, OperTaskCol, OperResultCol, OperStartCol, OperEndCol, OperDocumentCol,
                                 OperHoursCol, OperContractorCol})
        c->setOptions({TcxTreeDataOption::tlEditing});
    // Editable in place, also when approved, but not in a read-only report.
    OperGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *, bool &Allow) { Allow = !Table->ReadOnly; });
    OperGrid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *) { MarkChanged(); });
    gridPage(Sections[2])->addWidget(OperGrid);
    GridForums = rowGrid(Sections[3], "GridForums",
                         {QStringLiteral("№ п/п"), QStringLiteral("Наименование органа военного управления"),
                          QStringLiteral("НИО (где проводилось мероприятие)"), QStringLiteral("Тема конференции"), QStringLiteral("Цель"),
                          QStringLiteral("Состав участников"), QStringLiteral("Количество выступающих"), QStringLiteral("Выводы конференции"),
                          QStringLiteral("Фактические трудозатраты")});
    gridPage(Sections[3])->addWidget(GridForums);
    GridTrainings = rowGrid(Sections[4], "GridTrainings",
                            {QStringLiteral("Место проведения"), QStringLiteral("Наименование, тема"), QStringLiteral("Цель"),
                             QStringLiteral("Полученные результаты"), QStringLiteral("Состав участников с указанием руководителя"),
                             QStringLiteral("Срок проведения"), QStringLiteral("Фактические трудозатраты"),
                             QStringLiteral("Описание  научных результатов"), QStringLiteral("Ожидаемый эффект")});
    gridPage(Sections[4])->addWidget(GridTrainings);
    const char *const memoFields[] = {"plrirr", "dissert", "other_results", "negative", "summary"};
    const char *const memoNames[] = {"cxPlrirr", "cxDissert", "cxOtherResults", "cxNegative", "cxSummary"};
    for (int i = 0; i < 5; ++i) {
        TcxDBMemo *memo = DBMemo(Sections[5 + i], DataSource, memoNames[i], memoFields[i]);
        gridPage(Sections[5 + i])->addWidget(memo);
        SectionMemos << memo;
    }

    PrintButton = xp::science::SmallButton(BottomPanel, "PrintButton", QStringLiteral("Печать"));
    AddButton = xp::science::SmallButton(BottomPanel, "AddButton", QStringLiteral("Добавить"));
    EditButton = xp::science::SmallButton(BottomPanel, "EditButton", QStringLiteral("Изменить"));
    DeleteButton = xp::science::SmallButton(BottomPanel, "DeleteButton", QStringLiteral("Удалить"));
    ApplyButton = xp::science::SmallButton(BottomPanel, "ApplyButton", QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        int at = 0;
        for (TAdvGlowButton *b : {PrintButton, AddButton, EditButton, DeleteButton})
            bottom->insertWidget(at++, b);
        bottom->insertWidget(bottom->indexOf(SaveButton), ApplyButton);
    }
    for (TAdvGlowButton *b : {PrintButton, AddButton, EditButton, DeleteButton, ApplyButton})
        b->setVisible(false);

    const auto on = [this](TAdvGlowButton *Button, const char *Name, std::function<void()> Handler) {
        connect(Button, &QPushButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); });
    };
    on(PrintButton, "PrintButtonClick", [this] { PrintButtonClick(); });
    on(AddButton, "AddButtonClick", [this] { AddButtonClick(); });
    on(EditButton, "EditButtonClick", [this] { EditButtonClick(); });
    on(DeleteButton, "DeleteButtonClick", [this] { DeleteButtonClick(); });
    on(ApplyButton, "ApplyButtonClick", [this] { ApplyButtonClick(); });
    on(sbScanUpload, "sbScanUploadClick", [this] { sbScanUploadClick(); });
    on(sbScanDownload, "sbScanDownloadClick", [this] { sbScanDownloadClick(); });
    on(sbScanDelete, "sbScanDeleteClick", [this] { sbScanDeleteClick(); });
    for (int n = 1; n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        connect(b.Check, &QCheckBox::toggled, this, [this, n] {
            Guard(QStringLiteral("cxApproveChange"), [this, n] { UpdateSignBlock(n); });
        });
        on(b.PositionButton, "sbApprovePosClick", [this, n] { SelectSignPosition(n); });
        on(b.NameButton, "sbApproveFIOClick", [this, n] { SelectSignPerson(n); });
    }
    connect(cxDate, &QLineEdit::textChanged, this, [this] { Guard(QStringLiteral("cxDateChange"), [this] { cxDateChange(); }); });
    connect(Approve.Date, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("cxApproveDateChange"), [this] { cxApproveDateChange(); }); });
    for (TcxDateEdit *d : {cxDate, Approve.Date, Agree.Date, Sign.Date})
        connect(d, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    connect(cxStatus, &QComboBox::activated, this, [this] { MarkChanged(); });
    connect(cxYear, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    connect(cxFootnote, &QPlainTextEdit::textChanged, this, [this] {
        if (cxFootnote->hasFocus())
            MarkChanged();
    });
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { Guard(QStringLiteral("pcMainChange"), [this] { pcMainChange(); }); });
}

void TScienceReportDirectEditForm::buildHead()
{
    using namespace xp::record_form;
    auto *main = new QVBoxLayout(tcMain);
    auto *head = new QGridLayout;
    head->setColumnStretch(1, 1);
    main->addLayout(head);
    int row = 0;
    cxYear = new TcxTextEdit(tcMain);
    cxYear->setObjectName(QStringLiteral("cxYear"));
    cxYear->setMaxLength(4);
    cxYear->setMaximumWidth(80);
    AddRow(head, row, tcMain, QStringLiteral("Год"), cxYear);
    cxTitle = DBText(tcMain, DataSource, "cxTitle", "title", 255);
    AddRow(head, row, tcMain, QStringLiteral("Название"), cxTitle);
    cxStatus = FixedListCombo(tcMain, "cxStatus");
    for (const char *s : {"Проект", "Готов", "Утверждён"})
        cxStatus->addItem(QString::fromUtf8(s));
    cxStatus->setMaximumWidth(160);
    AddRow(head, row, tcMain, QStringLiteral("Статус"), cxStatus);
    cxDate = new TcxDateEdit(tcMain);
    cxDate->setObjectName(QStringLiteral("cxDate"));
    lblDate = Label(tcMain, "lblDate", QStringLiteral("Дата подписания"));
    head->addWidget(lblDate, row, 0);
    head->addWidget(cxDate, row++, 1, Qt::AlignLeft);
    auto *scanRow = new QHBoxLayout;
    cxScan = ReadOnlyText(tcMain, "cxScan");
    sbScanUpload = xp::science::SmallButton(tcMain, "sbScanUpload", QStringLiteral("Загрузить"), QStringLiteral("Загрузить файл на сервер"));
    sbScanDelete = xp::science::SmallButton(tcMain, "sbScanDelete", QStringLiteral("Удалить"), QStringLiteral("Удалить загруженный файл"));
    sbScanDownload = xp::science::SmallButton(tcMain, "sbScanDownload", QStringLiteral("Открыть"), QStringLiteral("Открыть загруженный файл"));
    scanRow->addWidget(cxScan, 1);
    for (QWidget *w : {sbScanUpload, sbScanDelete, sbScanDownload})
        scanRow->addWidget(w);
    lblScan = Label(tcMain, "lblScan", QStringLiteral("Подписанный документ"));
    head->addWidget(lblScan, row, 0);
    head->addLayout(scanRow, row++, 1);

    SignPanel = new QWidget(tcMain);
    SignPanel->setObjectName(QStringLiteral("SignPanel"));
    auto *sign = new QGridLayout(SignPanel);
    sign->setContentsMargins(0, 6, 0, 6);
    const char *const checks[] = {"cxApprove", "cxAgree", "cxSign"};
    const char *const captions[] = {"Утверждено", "Согласовано", "Подписано"};
    const char *const fields[] = {"approve", "agree", "sign"};
    for (int n = 1; n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        const QByteArray prefix = QByteArray(checks[n - 1]);
        const QByteArray field = QByteArray(fields[n - 1]);
        auto *check = new TcxDBCheckBox(SignPanel);
        check->setObjectName(QString::fromLatin1(prefix));
        check->setText(QString::fromUtf8(captions[n - 1]));
        check->SetDataSource(DataSource);
        check->SetDataField(QString::fromLatin1(field));
        check->SetValueChecked(QStringLiteral("1"));
        check->SetValueUnchecked(QStringLiteral("0"));
        b.Check = check;
        b.PositionLabel = Label(SignPanel, (prefix + "PosLabel").constData(), QStringLiteral("Должность"));
        b.Position = DBText(SignPanel, DataSource, (prefix + "Pos").constData(), (field + "_position_title").constData());
        b.PositionButton = xp::science::SmallButton(SignPanel, (QByteArray("sb") + prefix.mid(2) + "Pos").constData(), QStringLiteral("..."));
        b.NameLabel = Label(SignPanel, (prefix + "FIOLabel").constData(), QStringLiteral("ФИО"));
        b.Name = DBText(SignPanel, DataSource, (prefix + "FIO").constData(), (field + "_fio_title").constData());
        b.NameButton = xp::science::SmallButton(SignPanel, (QByteArray("sb") + prefix.mid(2) + "FIO").constData(), QStringLiteral("..."));
        b.DateLabel = Label(SignPanel, (prefix + "DateLabel").constData(), QStringLiteral("Дата"));
        b.Date = new TcxDateEdit(SignPanel);
        b.Date->setObjectName(QString::fromLatin1(prefix + "Date"));
        for (TAdvGlowButton *button : {b.PositionButton, b.NameButton})
            button->setFixedWidth(28);
        // The check box above its block's row.
        xp::science::PlaceSignBlock(sign, b, (n - 1) * 2);
    }
    sign->setColumnStretch(8, 1);
    main->addWidget(SignPanel);

    CommentPanel = new QWidget(tcMain);
    CommentPanel->setObjectName(QStringLiteral("CommentPanel"));
    auto *comment = new QVBoxLayout(CommentPanel);
    comment->setContentsMargins(0, 0, 0, 0);
    comment->addWidget(Label(CommentPanel, "lblComment", QStringLiteral("Примечание (не выводится на печать)")));
    cxComment = DBMemo(CommentPanel, DataSource, "cxComment", "comment");
    comment->addWidget(cxComment, 1);
    main->addWidget(CommentPanel, 1);
    // Until the report is saved and loaded again.
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, cxDate, lblScan, cxScan, sbScanUpload, sbScanDelete, sbScanDownload,
                                                       SignPanel, CommentPanel})
        w->setEnabled(false);
}

void TScienceReportDirectEditForm::buildIndicators()
{
    using namespace xp::record_form;
    QWidget *page = Sections[0];
    auto *l = new QVBoxLayout(page);
    auto *plan = new QGridLayout;
    l->addLayout(plan);
    plan->addWidget(Label(page, "lblPlanned", QStringLiteral("Запланировано")), 0, 1, 1, 3, Qt::AlignCenter);
    plan->addWidget(Label(page, "lblDone", QStringLiteral("Завершено")), 0, 4, 1, 3, Qt::AlignCenter);
    const char *const rows[] = {"НИР (ВТТ, НСТ, ВИР, ВИТ)", "исследования на       учениях \n(командно-штабных играх)",
                                "научные конференции"};
    const auto number = [this, page](const QByteArray &Field) {
        TcxDBTextEdit *e = DBText(page, DataSource, ("cxDB" + Field).constData(), Field.constData());
        e->setValidator(new QIntValidator(0, 999999, e));
        e->setMaximumWidth(70);
        return e;
    };
    for (int r = 0; r < 3; ++r) {
        plan->addWidget(Label(page, "lblIndicator", QString::fromUtf8(rows[r])), r + 1, 0);
        for (int side = 0; side < 2; ++side) {
            const int k = r * 2 + side + 1;
            TcxDBTextEdit *first = number("col" + QByteArray::number(k));
            TcxDBTextEdit *second = number("col" + QByteArray::number(k) + "_s");
            for (TcxDBTextEdit *e : {first, second}) {
                e->setProperty("Tag", k);
                e->installEventFilter(this);
                IndicatorEdits << e;
            }
            plan->addWidget(first, r + 1, 1 + side * 3);
            plan->addWidget(Label(page, "lblSlash", QStringLiteral("/")), r + 1, 2 + side * 3);
            plan->addWidget(second, r + 1, 3 + side * 3);
        }
    }
    plan->setColumnStretch(7, 1);
    auto *scientists = new QGroupBox(QStringLiteral("Количество ученых (по состоянию на 1.01 наступившего года)"), page);
    auto *sg = new QGridLayout(scientists);
    sg->addWidget(Label(scientists, "lblAll", QStringLiteral("вс")), 0, 1);
    sg->addWidget(Label(scientists, "lblGp", QStringLiteral("гп")), 0, 2);
    const char *const degrees[] = {"кандидатов наук", "докторов наук"};
    for (int r = 0; r < 2; ++r) {
        sg->addWidget(Label(scientists, "lblDegree", QString::fromUtf8(degrees[r])), r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            TcxDBTextEdit *e = number("col" + QByteArray::number(7 + r) + "_" + QByteArray::number(c + 1));
            e->setParent(scientists);
            sg->addWidget(e, r + 1, c + 1);
            ScientistEdits << e;
        }
    }
    TcxDBTextEdit *percent = number("col9");
    percent->setParent(scientists);
    ScientistEdits << percent;
    sg->addWidget(Label(scientists, "lblCol9", QStringLiteral("Процент укомплектованности\nдолжностей лицами с учеными\nстепенями")), 3, 0);
    sg->addWidget(percent, 3, 1);
    sg->setColumnStretch(3, 1);
    l->addWidget(scientists);
    auto *note = new QGroupBox(QStringLiteral("Примечание"), page);
    auto *nl = new QVBoxLayout(note);
    cxCol10 = DBMemo(note, DataSource, "cxCol10", "col10");
    nl->addWidget(cxCol10);
    l->addWidget(note, 1);
    auto *foot = new QGroupBox(QStringLiteral("*Сноска"), page);
    auto *fl = new QVBoxLayout(foot);
    cxFootnote = new TcxMemo(foot);
    cxFootnote->setObjectName(QStringLiteral("cxFootnote"));
    fl->addWidget(cxFootnote);
    l->addWidget(foot, 1);
}

TcxTreeList *TScienceReportDirectEditForm::rowGrid(QWidget *Page, const char *Name, const QStringList &Captions)
{
    auto *grid = new TcxTreeList(Page);
    grid->setObjectName(QString::fromLatin1(Name));
    xp::addTreeListColumn(grid, (QByteArray(Name) + "Key").constData(), QString(), "Integer", 40, false);
    int i = 0;
    for (const QString &c : Captions)
        xp::addTreeListColumn(grid, (QByteArray(Name) + "Col" + QByteArray::number(++i)).constData(), c, "String", 140);
    grid->setOptionsData({});
    grid->loaded();
    return grid;
}

void TScienceReportDirectEditForm::OperGridLoaded()
{
    const auto column = [this](const char *Name) { return OperGrid->ColumnByName(QString::fromLatin1(Name)); };
    OperIDCol = column("OperIDCol");
    OperTemaCol = column("OperTemaCol");
    OperGoalCol = column("OperGoalCol");
    OperTaskCol = column("OperTaskCol");
    OperResultCol = column("OperResultCol");
    OperStartCol = column("OperStartCol");
    OperEndCol = column("OperEndCol");
    OperDocumentCol = column("OperDocumentCol");
    OperHoursCol = column("OperHoursCol");
    OperContractorCol = column("OperContractorCol");
}

TScienceReportDirectEditForm::TSignBlock &TScienceReportDirectEditForm::GetSignBlock(int Block)
{
    return Block == 1 ? Approve : Block == 2 ? Agree : Sign;
}

qint32 TScienceReportDirectEditForm::reportId() const
{
    return qint32(cellKey(ID));
}

int TScienceReportDirectEditForm::storedStatus() const
{
    return m_status;
}

bool TScienceReportDirectEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusIn && Watched->property("Tag").isValid()) {
        const int k = Watched->property("Tag").toInt();
        Guard(QStringLiteral("cxDBSpinEdit7Enter"), [this, k] { cxDBSpinEdit7Enter(k); });
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

void TScienceReportDirectEditForm::resizeEvent(QResizeEvent *Event)
{
    TxpEditForm::resizeEvent(Event);
    Guard(QStringLiteral("FormResize"), [this] { FormResize(); });
}

void TScienceReportDirectEditForm::FormResize()
{
    const int w = std::max(60, (width() - 500) / 2);
    for (int n = 1; n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        b.Position->setFixedWidth(w);
        b.Name->setFixedWidth(w);
    }
}

void TScienceReportDirectEditForm::FormShow()
{
    TxpEditForm::FormShow();
    pcMain->setCurrentWidget(tcMain);
    ApplyButton->setVisible(!Table->ReadOnly);
}

void TScienceReportDirectEditForm::pcMainChange()
{
    const int index = pcMain->currentIndex();
    const bool rows = index >= 2 && index <= 5;
    AddButton->setVisible(rows);
    EditButton->setVisible(rows && index != 3);
    DeleteButton->setVisible(rows);
}

void TScienceReportDirectEditForm::NewData()
{
    TxpEditForm::NewData();
    m_status = 0;
    cxStatus->setCurrentIndex(0);
    cxYear->clear();
    ScanName.clear();
    ScanPending = false;
    cxScan->clear();
    for (QWidget *s : Sections)
        pcMain->setTabVisible(pcMain->indexOf(s), false);
}

void TScienceReportDirectEditForm::showDate(TcxDateEdit *Edit, const char *Field)
{
    TField *f = Table->FieldByName(QString::fromLatin1(Field));
    Edit->setDate(f->IsNull() ? QDate() : f->AsDateTime().date());
}

void TScienceReportDirectEditForm::LoadData()
{
    TxpEditForm::LoadData();
    PrintButton->setVisible(true);
    for (QWidget *s : Sections)
        pcMain->setTabVisible(pcMain->indexOf(s), true);
    TStringList files;
    dataModule().ListServerFolders({ReportFolder(reportId())}, files);
    ScanName = files.Text().trimmed();
    ScanPending = false;
    cxScan->setText(ScanName);
    TField *year = Table->FieldByName(QStringLiteral("year"));
    cxYear->setText(year->IsNull() ? QString() : year->AsString());
    TField *status = Table->FieldByName(QStringLiteral("status"));
    m_status = status->IsNull() ? 0 : status->AsInteger();
    cxStatus->setCurrentIndex(m_status - 1);
    m_mirroring = true;
    showDate(cxDate, "plan_date");
    showDate(Approve.Date, "plan_date");
    m_mirroring = false;
    showDate(Agree.Date, "agree_date");
    showDate(Sign.Date, "sign_date");
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, cxDate, lblScan, cxScan, sbScanUpload, sbScanDelete, sbScanDownload,
                                                       SignPanel, CommentPanel})
        w->setEnabled(true);
    for (int n = 1; n <= 3; ++n)
        UpdateSignBlock(n);
    FootnoteIndicator = 1;
    cxFootnote->setPlainText(Table->FieldByName(QStringLiteral("footnote1"))->AsString());
    LoadResults();
    LoadOperTasks();
    LoadForums();
    LoadTrainings();
    SetApprovedLock(cxStatus->currentIndex() == 2 || Table->ReadOnly);
    ApplyButton->setVisible(true);
}

void TScienceReportDirectEditForm::UpdateSignBlock(int Block)
{
    xp::science::EnableSignControls(GetSignBlock(Block));
}

void TScienceReportDirectEditForm::SetApprovedLock(bool Locked)
{
    const bool on = !Locked;
    for (QWidget *w : std::initializer_list<QWidget *>{cxYear, lblDate, cxDate, lblScan, cxScan, sbScanUpload, sbScanDelete,
                                                       sbScanDownload, cxTitle, SignPanel, CommentPanel, AddButton, EditButton,
                                                       DeleteButton, Sections[0]})
        w->setEnabled(on);
    for (TcxDBMemo *m : SectionMemos)
        m->setEnabled(on);
}

void TScienceReportDirectEditForm::cxDBSpinEdit7Enter(int Indicator)
{
    if (Indicator == FootnoteIndicator)
        return;
    if (FootnoteIndicator > 0) {
        TField *f = Table->FieldByName(xp::format(QStringLiteral("footnote%d"), {FootnoteIndicator}));
        if (f->AsString() != cxFootnote->toPlainText()) {
            if (Table->State() == dsBrowse)
                Table->Edit();
            f->SetAsString(cxFootnote->toPlainText());
        }
    }
    if (Indicator >= 1)
        cxFootnote->setPlainText(Table->FieldByName(xp::format(QStringLiteral("footnote%d"), {Indicator}))->AsString());
    cxFootnote->setEnabled(Indicator > 0);
    FootnoteIndicator = Indicator;
}

void TScienceReportDirectEditForm::cxDateChange()
{
    if (m_mirroring)
        return;
    m_mirroring = true;
    Approve.Date->setText(cxDate->text());
    m_mirroring = false;
}

void TScienceReportDirectEditForm::cxApproveDateChange()
{
    if (m_mirroring)
        return;
    m_mirroring = true;
    cxDate->setText(Approve.Date->text());
    m_mirroring = false;
}

void TScienceReportDirectEditForm::SelectSignPosition(int Block)
{
    xp::science::PickSignPosition(this, GetSignBlock(Block), true, [this](TSignBlock &B, const auto &C) { ShowSignChoice(B, C); });
}

void TScienceReportDirectEditForm::SelectSignPerson(int Block)
{
    xp::science::PickSignPerson(this, GetSignBlock(Block), [this](TSignBlock &B, const auto &C) { ShowSignChoice(B, C); });
}

void TScienceReportDirectEditForm::ShowSignChoice(TSignBlock &Block, const xp::science::TSignChoice &Choice)
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(Block.Position->DataField())->SetAsString(Choice.Position);
    TField *name = Table->FieldByName(Block.Name->DataField());
    if (Choice.Named)
        name->SetAsString(Choice.Name);
    else
        name->Clear();
    MarkChanged();
}

void TScienceReportDirectEditForm::sbScanUploadClick()
{
    if (IsNewRecord())
        return;
    const QString local = xp::science::PickDocument(this, !cxScan->text().isEmpty());
    if (local.isEmpty())
        return;
    ScanName = local;
    cxScan->setText(QFileInfo(local).fileName());
    ScanPending = true;
    MarkChanged();
}

void TScienceReportDirectEditForm::sbScanDownloadClick()
{
    if (ScanPending) {
        ShowInformation(QStringLiteral("Для скачивания файла с сервера сохраните изменения"));
        return;
    }
    DownloadScan();
}

void TScienceReportDirectEditForm::DownloadScan()
{
    if (cxScan->text().isEmpty())
        return;
    const QString target = xp::science::PickDownloadTarget(this, ScanName);
    if (!target.isEmpty())
        dataModule().DownloadFile(ConcatPaths({ReportFolder(reportId()), cxScan->text()}), target);
}

void TScienceReportDirectEditForm::sbScanDeleteClick()
{
    if (!ConfirmYesNo(QStringLiteral("Удалить файл с сервера?")))
        return;
    DeleteScan();
}

void TScienceReportDirectEditForm::DeleteScan()
{
    xp::science::RemoveDocuments(ReportFolder(reportId()));
    ScanName.clear();
    ScanPending = false;
    cxScan->clear();
}

void TScienceReportDirectEditForm::UploadScan()
{
    // The new document goes up first: only then the old one goes.
    if (xp::science::ReplaceDocument(ReportFolder(reportId()), ScanName)) {
        ScanName = QFileInfo(ScanName).fileName();
        ScanPending = false;
    }
}

bool TScienceReportDirectEditForm::ValidateData()
{
    const auto refuse = [this](QWidget *Page, QWidget *Control, const QString &Text) {
        pcMain->setCurrentWidget(Page);
        if (Control)
            Control->setFocus();
        ShowInformation(Text);
        return false;
    };
    const QString yearText = cxYear->text();
    bool isInt = false;
    const int year = yearText.toInt(&isInt);
    if (yearText.length() != 4 || yearText == QLatin1String("0000") || !isInt)
        return refuse(tcMain, cxYear, QStringLiteral("Неверно задан год."));
    if (!cxDate->IsEmpty() && !cxDate->Date().isValid())
        return refuse(tcMain, cxDate, QStringLiteral("Некорректное значение даты"));
    const int s = cxStatus->currentIndex() + 1, t = IsNewRecord() ? 0 : storedStatus();
    if (s != t) {
        const auto count = [year](int Status) {
            return xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(id) FROM science_report WHERE \"year\" = %d AND status = %d;"),
                                         {year, Status}));
        };
        if (t == 1 && s != 2)
            return refuse(tcMain, cxStatus, QStringLiteral("Можно перевести только в статус \"Готов\""));
        if (s == 2 && count(2) != 0)
            return refuse(tcMain, cxStatus, QStringLiteral("За один год может быть только один план со статусом \"Готов\""));
        if (t == 2 && s != 1 && s != 3)
            return refuse(tcMain, cxStatus, QStringLiteral("Можно перевести только в статус \"Проект\" или \"Утверждён\""));
        if (t == 3 && s != 2)
            return refuse(tcMain, cxStatus, QStringLiteral("Можно перевести только в статус \"Готов\""));
        if (s == 3 && count(3) != 0)
            return refuse(tcMain, cxStatus, QStringLiteral("За один год может быть только один план со статусом \"Утверждён\""));
        if (s == 3 && cxDate->IsEmpty())
            return refuse(tcMain, cxDate, QStringLiteral("Для сохранения со статусом \"Утверждён\" укажите дату"));
        if (s == 3 && ScanName.isEmpty())
            return refuse(tcMain, cxStatus, QStringLiteral("Для сохранения со статусом \"Утверждён\" приложите отсканированный документ"));
    }
    if (cxTitle->text().trimmed().isEmpty())
        return refuse(tcMain, cxTitle, QStringLiteral("Укажите название"));
    for (int n = 1; n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        if (b.Check->isChecked() && !b.Date->IsEmpty() && !b.Date->Date().isValid())
            return refuse(tcMain, b.Date, QStringLiteral("Некорректное значение даты"));
    }
    for (int i = 0; i < OperGrid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = OperGrid->Root()->getItem(i);
        const auto need = [&](TcxTreeListColumn *Column, const QString &Text) {
            OperGrid->SetFocusedNode(n);
            return refuse(Sections[2], OperGrid, Text);
        };
        if (text(n, OperTemaCol->ItemIndex()).trimmed().isEmpty())
            return need(OperTemaCol, QStringLiteral("Укажите тему"));
        if (!cellDate(n->getValue(OperStartCol->ItemIndex())).isValid())
            return need(OperStartCol, QStringLiteral("Укажите дату начала"));
        if (!cellDate(n->getValue(OperEndCol->ItemIndex())).isValid())
            return need(OperEndCol, QStringLiteral("Укажите дату окончания"));
    }
    return true;
}

void TScienceReportDirectEditForm::setDateField(const char *Field, const TcxDateEdit *Edit)
{
    TField *f = Table->FieldByName(QString::fromLatin1(Field));
    if (Edit->text().trimmed().isEmpty() || !Edit->Date().isValid())
        f->Clear();
    else
        f->SetAsDateTime(QDateTime(Edit->Date(), QTime(0, 0)));
}

void TScienceReportDirectEditForm::CollectNullDates()
{
    NullDates = xp::science::NullDateFields(Table);
}

void TScienceReportDirectEditForm::ClearNullDates()
{
    xp::science::ClearNullDateFields(Table->TableName(), Table->KeyField, reportId(), NullDates);
}

void TScienceReportDirectEditForm::SaveData()
{
    Accepted = ValidateData();
    if (!Accepted)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    if (FootnoteIndicator > 0) {
        TField *f = Table->FieldByName(xp::format(QStringLiteral("footnote%d"), {FootnoteIndicator}));
        if (f->AsString() != cxFootnote->toPlainText())
            f->SetAsString(cxFootnote->toPlainText());
    }
    Table->FieldByName(QStringLiteral("year"))->SetAsInteger(cxYear->text().toInt());
    setDateField("plan_date", cxDate);
    Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cxStatus->currentIndex() + 1);
    setDateField("approve_date", Approve.Date);
    setDateField("agree_date", Agree.Date);
    setDateField("sign_date", Sign.Date);
    CollectNullDates();
    // The report and its sections stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        TxpEditForm::SaveData();
        ClearNullDates();
        if (ScanPending)
            UploadScan();
        SaveResults();
        SaveOperTasks();
        SaveForums();
        SaveTrainings();
    });
    m_status = cxStatus->currentIndex() + 1;
}

void TScienceReportDirectEditForm::ApplyButtonClick()
{
    if (!ValidateData())
        return;
    SaveData();
    if (Accepted)
        LoadData();
}

void TScienceReportDirectEditForm::PrintButtonClick()
{
    PrintScienceReport(reportId());
}

// --- the rows of the tabs II to V

void TScienceReportDirectEditForm::setRowValues(TcxTreeListNode *Node, const QVariantList &Values)
{
    for (int i = 0; i < Values.size(); ++i)
        Node->setValue(i, Values[i]);
}

QList<TScienceReportResultRec> TScienceReportDirectEditForm::ResultRows() const
{
    QList<TScienceReportResultRec> rows;
    for (int i = 0; i < GridResults->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = GridResults->Root()->getItem(i);
        rows << TScienceReportResultRec{qint32(cellKey(n->getValue(0))), text(n, 1).toInt(), text(n, 2), text(n, 3), text(n, 4),
                                        text(n, 5), text(n, 6)};
    }
    return rows;
}

QList<TScienceReportForumRec> TScienceReportDirectEditForm::ForumRows() const
{
    QList<TScienceReportForumRec> rows;
    for (int i = 0; i < GridForums->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = GridForums->Root()->getItem(i);
        rows << TScienceReportForumRec{qint32(cellKey(n->getValue(0))), text(n, 1).toInt(), text(n, 2), text(n, 3), text(n, 4),
                                       text(n, 5), text(n, 6), text(n, 7), text(n, 8), text(n, 9)};
    }
    return rows;
}

QList<TScienceReportTrainingRec> TScienceReportDirectEditForm::TrainingRows() const
{
    QList<TScienceReportTrainingRec> rows;
    for (int i = 0; i < GridTrainings->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = GridTrainings->Root()->getItem(i);
        rows << TScienceReportTrainingRec{qint32(cellKey(n->getValue(0))), text(n, 1), text(n, 2), text(n, 3), text(n, 4),
                                          text(n, 5), text(n, 6), text(n, 7), text(n, 8), text(n, 9)};
    }
    return rows;
}

namespace {

QVariantList resultValues(const TScienceReportResultRec &r)
{
    return {r.Key, QString::number(r.num), r.title, r.results, r.estimation, r.labor_plan, r.labor_fact};
}

QVariantList forumValues(const TScienceReportForumRec &r)
{
    return {r.Key, QString::number(r.num), r.title, r.place, r.tema, r.goal, r.members, r.orators, r.results, r.labor_fact};
}

QVariantList trainingValues(const TScienceReportTrainingRec &r)
{
    return {r.Key, r.place, r.title, r.goal, r.results, r.members, r.period, r.labor_fact, r.description, r.estimation};
}

// Fills a grid from the rows of a query: its key first, then the columns.
void fillGrid(TcxTreeList *Grid, const QString &SQL, const QStringList &Columns)
{
    Grid->BeginUpdate();
    Grid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        for (int i = 0; i < Columns.size(); ++i)
            n->setValue(i, q->FieldByName(Columns[i])->AsString());
        n->setValue(0, q->FieldByName(Columns[0])->AsInteger());
    }
    Grid->EndUpdate();
    Grid->UpdateView();
}

// The delete of the rows no longer listed, then the inserts, then the
// updates, each one text.
void saveRows(const QString &Delete, const QStringList &Inserts, const QStringList &Updates)
{
    dataModule().ExecuteSQL(Delete);
    if (!Inserts.isEmpty())
        dataModule().ExecuteSQL(Inserts.join(QString()));
    if (!Updates.isEmpty())
        dataModule().ExecuteSQL(Updates.join(QString()));
}

QString lit(const QString &Text)
{
    return SqlStringLiteral(Text);
}

} // namespace

void TScienceReportDirectEditForm::LoadResults()
{
    fillGrid(GridResults, xp::format(QStringLiteral("SELECT * FROM science_report_results srr WHERE sr_id = %0:d ORDER BY num"), {reportId()}),
             {QStringLiteral("srr_id"), QStringLiteral("num"), QStringLiteral("title"), QStringLiteral("results"), QStringLiteral("estimation"),
              QStringLiteral("labor_plan"), QStringLiteral("labor_fact")});
}

void TScienceReportDirectEditForm::LoadForums()
{
    fillGrid(GridForums, xp::format(QStringLiteral("SELECT * FROM science_report_forums WHERE sr_id = %0:d"), {reportId()}),
             {QStringLiteral("srf_id"), QStringLiteral("num"), QStringLiteral("title"), QStringLiteral("place"), QStringLiteral("tema"),
              QStringLiteral("goal"), QStringLiteral("members"), QStringLiteral("orators"), QStringLiteral("results"),
              QStringLiteral("labor_fact")});
}

void TScienceReportDirectEditForm::LoadTrainings()
{
    fillGrid(GridTrainings, xp::format(QStringLiteral("SELECT * FROM science_report_trainings WHERE sr_id = %0:d"), {reportId()}),
             {QStringLiteral("srt_id"), QStringLiteral("place"), QStringLiteral("title"), QStringLiteral("goal"), QStringLiteral("results"),
              QStringLiteral("members"), QStringLiteral("period"), QStringLiteral("labor_fact"), QStringLiteral("description"),
              QStringLiteral("estimation")});
}

void TScienceReportDirectEditForm::LoadOperTasks()
{
    OperGrid->BeginUpdate();
    OperGrid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT id, tema, goal, task, result, start_date, end_date, document, hours, contractor \r\n"
                                  "FROM science_report_oper WHERE science_report = %0:d \r\n"
                                  "ORDER BY start_date, end_date"),
                   {reportId()}));
    const QList<QPair<TcxTreeListColumn *, const char *>> texts = {
        {OperTemaCol, "tema"},         {OperGoalCol, "goal"},   {OperTaskCol, "task"},
        {OperResultCol, "result"},     {OperDocumentCol, "document"}, {OperHoursCol, "hours"},
        {OperContractorCol, "contractor"}};
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = OperGrid->Add();
        n->setValue(OperIDCol->ItemIndex(), q->FieldByName(QStringLiteral("id"))->AsInteger());
        for (const auto &[column, field] : texts)
            n->setValue(column->ItemIndex(), q->FieldByName(QString::fromLatin1(field))->AsString());
        for (const auto &[column, field] : {QPair<TcxTreeListColumn *, const char *>{OperStartCol, "start_date"},
                                            QPair<TcxTreeListColumn *, const char *>{OperEndCol, "end_date"}}) {
            TField *f = q->FieldByName(QString::fromLatin1(field));
            n->setValue(column->ItemIndex(), f->IsNull() ? QVariant() : QVariant(f->AsDateTime().date()));
        }
    }
    OperGrid->EndUpdate();
    OperGrid->UpdateView();
}

void TScienceReportDirectEditForm::SaveResults()
{
    const qint32 id = reportId();
    QString keys;
    QStringList inserts, updates;
    for (const TScienceReportResultRec &r : ResultRows()) {
        if (r.Key == 0) {
            inserts << xp::format(QStringLiteral("INSERT INTO science_report_results (sr_id, num, title, results, estimation, labor_plan, "
                                                 "labor_fact) VALUES (%d, %d, %s, %s, %s, %s, %s); "),
                                  {id, r.num, lit(r.title), lit(r.results), lit(r.estimation), lit(r.labor_plan), lit(r.labor_fact)});
        } else {
            keys += QLatin1Char(',') + QString::number(r.Key);
            updates << xp::format(QStringLiteral("UPDATE science_report_results SET num = %d, title = %s, results = %s, estimation = %s, "
                                                 "labor_plan = %s, labor_fact = %s WHERE srr_id = %d; "),
                                  {r.num, lit(r.title), lit(r.results), lit(r.estimation), lit(r.labor_plan), lit(r.labor_fact), r.Key});
        }
    }
    saveRows(xp::format(QStringLiteral("DELETE FROM science_report_results WHERE sr_id = %0:d AND NOT srr_id IN (0%1:s); "), {id, keys}),
             inserts, updates);
}

void TScienceReportDirectEditForm::SaveForums()
{
    const qint32 id = reportId();
    QString keys;
    QStringList inserts, updates;
    for (const TScienceReportForumRec &r : ForumRows()) {
        if (r.Key == 0) {
            inserts << xp::format(QStringLiteral("INSERT INTO science_report_forums (sr_id, num, title, place, tema, goal, members, orators, "
                                                 "results, labor_fact) VALUES (%d, %d, %s, %s, %s, %s, %s, %s, %s, %s); "),
                                  {id, r.num, lit(r.title), lit(r.place), lit(r.tema), lit(r.goal), lit(r.members), lit(r.orators),
                                   lit(r.results), lit(r.labor_fact)});
        } else {
            keys += QLatin1Char(',') + QString::number(r.Key);
            updates << xp::format(QStringLiteral("UPDATE science_report_forums SET num = %d, title = %s, place = %s, tema = %s, goal = %s, "
                                                 "members = %s, orators = %s, results = %s, labor_fact = %s WHERE srf_id = %d; "),
                                  {r.num, lit(r.title), lit(r.place), lit(r.tema), lit(r.goal), lit(r.members), lit(r.orators),
                                   lit(r.results), lit(r.labor_fact), r.Key});
        }
    }
    saveRows(xp::format(QStringLiteral("DELETE FROM science_report_forums WHERE sr_id = %0:d AND NOT srf_id IN (0%1:s); "), {id, keys}),
             inserts, updates);
}

void TScienceReportDirectEditForm::SaveTrainings()
{
    const qint32 id = reportId();
    QString keys;
    QStringList inserts, updates;
    for (const TScienceReportTrainingRec &r : TrainingRows()) {
        if (r.Key == 0) {
            inserts << xp::format(QStringLiteral("INSERT INTO science_report_trainings (sr_id, place, title, goal, results, members, period, "
                                                 "labor_fact, description, estimation) VALUES (%d, %s, %s, %s, %s, %s, %s, %s, %s, %s); "),
                                  {id, lit(r.place), lit(r.title), lit(r.goal), lit(r.results), lit(r.members), lit(r.period),
                                   lit(r.labor_fact), lit(r.description), lit(r.estimation)});
        } else {
            keys += QLatin1Char(',') + QString::number(r.Key);
            updates << xp::format(QStringLiteral("UPDATE science_report_trainings SET place = %s, title = %s, goal = %s, results = %s, "
                                                 "members = %s, period = %s, labor_fact = %s, description = %s, estimation = %s "
                                                 "WHERE srt_id = %d; "),
                                  {lit(r.place), lit(r.title), lit(r.goal), lit(r.results), lit(r.members), lit(r.period),
                                   lit(r.labor_fact), lit(r.description), lit(r.estimation), r.Key});
        }
    }
    saveRows(xp::format(QStringLiteral("DELETE FROM science_report_trainings WHERE sr_id = %0:d AND NOT srt_id IN (0%1:s); "), {id, keys}),
             inserts, updates);
}

void TScienceReportDirectEditForm::SaveOperTasks()
{
    const qint32 id = reportId();
    QString keys = QStringLiteral("0");
    QStringList rows;
    const auto date = [](const QVariant &V) {
        const QDate d = cellDate(V);
        return d.isValid() ? SqlDateLiteral(d) : QStringLiteral("NULL");
    };
    for (int i = 0; i < OperGrid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = OperGrid->Root()->getItem(i);
        const qint64 key = cellKey(n->getValue(OperIDCol->ItemIndex()));
        // An emptied text is stored as NULL, as the phases' are.
        const auto sql = [n](TcxTreeListColumn *Column) {
            const QString t = text(n, Column->ItemIndex());
            return VariantAsSQLOrNull(t.isEmpty() ? QVariant() : QVariant(t));
        };
        const QVariantList values = {sql(OperTemaCol), sql(OperGoalCol), sql(OperTaskCol), sql(OperResultCol),
                                     date(n->getValue(OperStartCol->ItemIndex())), date(n->getValue(OperEndCol->ItemIndex())),
                                     sql(OperDocumentCol), sql(OperHoursCol), sql(OperContractorCol)};
        if (key > 0) {
            keys += QLatin1Char(',') + QString::number(key);
            rows << xp::format(QStringLiteral("UPDATE science_report_oper SET  tema = %1:s,  goal = %2:s,  task = %3:s,  result = %4:s,  "
                                              "start_date = %5:s,  end_date = %6:s,  document = %7:s,  hours = %8:s,  contractor = %9:s "
                                              "WHERE id=%0:d; "),
                               QVariantList{key} + values);
        } else if (!text(n, OperTemaCol->ItemIndex()).trimmed().isEmpty() && cellDate(n->getValue(OperStartCol->ItemIndex())).isValid()
                   && cellDate(n->getValue(OperEndCol->ItemIndex())).isValid()) {
            rows << xp::format(QStringLiteral("INSERT INTO science_report_oper  (science_report, tema, goal, task, result, start_date, "
                                              "end_date, document, hours, contractor) VALUES (%0:d, %1:s, %2:s, %3:s, %4:s, %5:s, %6:s, "
                                              "%7:s, %8:s, %9:s); "),
                               QVariantList{id} + values);
        }
    }
    // One text: the server runs it as one transaction.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM science_report_oper WHERE science_report=%0:d AND id NOT IN (%1:s); "),
                                       {id, keys})
                            + rows.join(QString()));
}

void TScienceReportDirectEditForm::AddButtonClick()
{
    const int tab = pcMain->currentIndex();
    if (tab == 3) {
        TcxTreeListNode *n = OperGrid->Add();
        n->setValue(OperIDCol->ItemIndex(), 0);
        OperGrid->SetFocusedNode(n);
        OperGrid->UpdateView();
        MarkChanged();
        return;
    }
    const auto append = [this](TcxTreeList *Grid, const QVariantList &Values) {
        setRowValues(Grid->Add(), Values);
        Grid->UpdateView();
        MarkChanged();
    };
    if (tab == 2) {
        TScienceReportResultsEditForm d(this);
        d.SetRow(TScienceReportResultRec{});
        d.cxNum->clear();
        d.ShowModal();
        if (d.Saved)
            append(GridResults, resultValues(d.Row()));
    } else if (tab == 4) {
        TScienceReportForumsEditForm d(this);
        d.SetRow(TScienceReportForumRec{});
        d.cxNum->clear();
        d.ShowModal();
        if (d.Saved)
            append(GridForums, forumValues(d.Row()));
    } else if (tab == 5) {
        TScienceReportTrainingsEditForm d(this);
        d.SetRow(TScienceReportTrainingRec{});
        d.ShowModal();
        if (d.Saved)
            append(GridTrainings, trainingValues(d.Row()));
    }
}

void TScienceReportDirectEditForm::EditButtonClick()
{
    const int tab = pcMain->currentIndex();
    const auto focusedIndex = [](TcxTreeList *Grid) {
        TcxTreeListNode *f = Grid->GetFocusedNode();
        for (int i = 0; f && i < Grid->Root()->GetCount(); ++i)
            if (Grid->Root()->getItem(i) == f)
                return i;
        return -1;
    };
    const auto update = [this](TcxTreeList *Grid, int Index, const QVariantList &Values) {
        setRowValues(Grid->Root()->getItem(Index), Values);
        Grid->UpdateView();
        MarkChanged();
    };
    if (tab == 2) {
        const int i = focusedIndex(GridResults);
        if (i < 0)
            return;
        TScienceReportResultsEditForm d(this);
        d.SetRow(ResultRows().at(i));
        d.ShowModal();
        if (d.Saved)
            update(GridResults, i, resultValues(d.Row()));
    } else if (tab == 4) {
        const int i = focusedIndex(GridForums);
        if (i < 0)
            return;
        TScienceReportForumsEditForm d(this);
        d.SetRow(ForumRows().at(i));
        d.ShowModal();
        if (d.Saved)
            update(GridForums, i, forumValues(d.Row()));
    } else if (tab == 5) {
        const int i = focusedIndex(GridTrainings);
        if (i < 0)
            return;
        TScienceReportTrainingsEditForm d(this);
        d.SetRow(TrainingRows().at(i));
        d.ShowModal();
        if (d.Saved)
            update(GridTrainings, i, trainingValues(d.Row()));
    }
}

void TScienceReportDirectEditForm::DeleteButtonClick()
{
    const int tab = pcMain->currentIndex();
    TcxTreeList *grid = tab == 2 ? GridResults : tab == 3 ? OperGrid : tab == 4 ? GridForums : tab == 5 ? GridTrainings : nullptr;
    if (!grid)
        return;
    TcxTreeListNode *n = grid->GetFocusedNode();
    if (!n)
        return;
    if (grid != OperGrid && !ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    n->Delete();
    grid->UpdateView();
    MarkChanged();
}

// --- printing

void PrintScienceReport(qint32 Id)
{
    if (Id == 0)
        return;
    TxpMemParamManager flags, variables;
    {
        TxpReportSectionSelectorForm selector(xp::pickerOwner());
        selector.Variables = &flags;
        const char *const sections[][2] = {
            {"Главная", "SectionMainVisible"},
            {" I. Общие количественные показатели выполнения плана научной работы", "Section1Visible"},
            {"II. Основные результаты, полученные при выполнении исследований", "Section2Visible"},
            {"III. Оперативные задания", "Section3Visible"},
            {"IV. Сведения о научных конференциях", "Section4Visible"},
            {"V. Исследования на учениях ", "Section5Visible"},
            {"VI. Проведение изобретательской, рационализаторской и патентно-лицензионной работы", "Section6Visible"},
            {"VII. Сведения о диссертационных исследованиях ", "Section7Visible"},
            {"VIII. Сведения о результатах деятельности по другим направлениям научной работы", "Section8Visible"},
            {"IX. Основные недостатки, выявленные в ходе проверки за отчетный период, их причины, принятые меры", "Section9Visible"},
            {"X. Выводы и предложения", "Section10Visible"},
        };
        for (const auto &s : sections)
            selector.AddSection(QString::fromUtf8(s[0]), QString::fromLatin1(s[1]), true);
        selector.ShowModal();
        if (!selector.Printed)
            return;
    }
    variables.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    variables.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    std::unique_ptr<TqdmQuery> sign = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT \r\n  approve, approve_position_title, approve_fio_title, approve_date, \r\n"
                                  "  agree, agree_position_title, agree_fio_title, agree_date, \r\n"
                                  "  sign, sign_position_title, sign_fio_title, sign_date \r\nFROM science_report \r\nWHERE id = %0:d"),
                   {Id}));
    if (sign->RecordCount() != 1)
        return;
    const struct
    {
        const char *Flag, *Checked, *Date, *DateVariable;
    } blocks[] = {{"approve", "ApproveChecked", "approve_date", "ApproveDate"},
                  {"agree", "AgreeChecked", "agree_date", "AgreeDate"},
                  {"sign", "SignChecked", "sign_date", "SignDate"}};
    for (const auto &b : blocks) {
        TField *flag = sign->FieldByName(QString::fromLatin1(b.Flag));
        variables.SetParam(QString::fromLatin1(b.Checked), !flag->IsNull() && flag->AsInteger() != 0 ? 1 : 0);
        TField *date = sign->FieldByName(QString::fromLatin1(b.Date));
        variables.SetParam(QString::fromLatin1(b.DateVariable),
                           date->IsNull() ? QString() : DocumentDateText(xp::dateToDays(date->AsDateTime().date())));
    }
    const auto make = [Id](const char *Table, const QString &Create) {
        dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(Table) + QStringLiteral("; ")
                                + xp::format(Create, {Id}));
    };
    make("tmp_rpt_sr1", QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_sr1 AS SELECT r.*, \r\n"
                                       "  concat_ws('/',nullif(r.col1,0)::character varying,nullif(r.col1_s,0)::character varying) as Column1, \r\n"
                                       "  concat_ws('/',nullif(r.col2,0)::character varying,nullif(r.col2_s,0)::character varying) as Column2, \r\n"
                                       "  concat_ws('/',nullif(r.col3,0)::character varying,nullif(r.col3_s,0)::character varying) as Column3, \r\n"
                                       "  concat_ws('/',nullif(r.col4,0)::character varying,nullif(r.col4_s,0)::character varying) as Column4, \r\n"
                                       "  concat_ws('/',nullif(r.col5,0)::character varying,nullif(r.col5_s,0)::character varying) as Column5, \r\n"
                                       "  concat_ws('/',nullif(r.col6,0)::character varying,nullif(r.col6_s,0)::character varying) as Column6, \r\n"
                                       "  concat_ws('/',nullif(r.col7_1,0)::character varying,nullif(r.col7_2,0)::character varying) as Column7, \r\n"
                                       "  concat_ws('/',nullif(r.col8_1,0)::character varying,nullif(r.col8_2,0)::character varying) as Column8 \r\n"
                                       "FROM science_report r WHERE r.id = %0:d"));
    // The footnotes in indicator order: the first filled one "*", the next "**" ...
    std::unique_ptr<TqdmQuery> report =
        dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral("SELECT * FROM science_report WHERE id=%d;"), {Id}));
    QString marks, notes;
    int c = 0;
    for (int i = 1; i <= 6; ++i) {
        const QString note = report->FieldByName(xp::format(QStringLiteral("footnote%d"), {i}))->AsString();
        if (!note.isEmpty()) {
            ++c;
            const QString mark = QString(c, QLatin1Char('*'));
            marks += QStringLiteral(",") + SqlStringLiteral(mark) + QStringLiteral(" as f") + QString::number(i);
            notes += xp::format(QStringLiteral(",(%d,%s,%s)"), {i, SqlStringLiteral(mark), SqlStringLiteral(note)});
        } else {
            marks += QStringLiteral(",null::character varying as f") + QString::number(i);
        }
    }
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_rpt_sr11; ")
                            + xp::format(QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_sr11 AS SELECT id %1:s FROM science_report WHERE id=%0:d;"),
                                         {Id, marks}));
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_rpt_sr1f; CREATE TEMPORARY TABLE tmp_rpt_sr1f (num integer, f character "
                                           "varying(10),note text); INSERT INTO tmp_rpt_sr1f VALUES (null,null,null)")
                            + notes + QStringLiteral(";"));
    make("tmp_rpt_sr2", QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_sr2 AS SELECT o.nir_name, o.okr_code, o.nir_content, o.purpose \r\n"
                                       "FROM orders o JOIN science_report r ON r.id = %0:d \r\n"
                                       "WHERE o.doc_type = 'S' AND date_part('year', o.ord_close_date) = r.\"year\""));
    make("tmp_rpt_sr3", QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_sr3 AS SELECT tema, goal, task, result, start_date, end_date, document, \r\n"
                                       "  hours, contractor FROM science_report_oper WHERE science_report = %0:d ORDER BY start_date, end_date"));
    make("tmp_rpt_sr7", QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_sr7 AS SELECT d.topic, d.type, ss.code, xp_f_get_mid_fio(d.chief,2) as chief, \r\n"
                                       "  d.plandefensedate, d.rejectionreason, mr.title as rank, \r\n"
                                       "  xp_format_fio(p.lastname,p.firstname,p.patronymic,0) as fio, d.sciencebranch, d.dissertationcouncil, \r\n"
                                       "  d.dissertationstate \r\n"
                                       "FROM dissertations d \r\n"
                                       "JOIN school_year sy ON sy.xp_key = d.syid \r\n"
                                       "JOIN people p ON p.mid = d.mid \r\n"
                                       "JOIN xp_personal_file pf ON pf.mid = d.mid \r\n"
                                       "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                                       "JOIN science_specialization ss ON ss.sid = d.science_specialization \r\n"
                                       "JOIN science_report sr ON sr.\"year\" = date_part('year', d.enddate) \r\n"
                                       "WHERE sr.id = %0:d"));
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS science_report_results_tmp; DROP TABLE IF EXISTS science_report_forums_tmp; "
                       "DROP TABLE IF EXISTS science_report_trainings_tmp; \r\n"
                       "CREATE TEMPORARY TABLE science_report_results_tmp AS SELECT * FROM science_report_results WHERE sr_id = %0:d; \r\n"
                       "CREATE TEMPORARY TABLE science_report_forums_tmp AS SELECT * FROM science_report_forums WHERE sr_id = %0:d; \r\n"
                       "CREATE TEMPORARY TABLE science_report_trainings_tmp AS SELECT * FROM science_report_trainings WHERE sr_id = %0:d; "),
        {Id}));
    xp::ShowReportWithParam(QStringLiteral("Отчет по научной работе ДЖИР"), variables, &flags, 0);
}
