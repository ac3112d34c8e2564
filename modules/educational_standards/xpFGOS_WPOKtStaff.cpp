// The qualification-requirement tab (the programme's time budget in weeks,
// credit units and hours) and the staff tab (the required shares of the
// teaching staff). Most budget edits are unbound: LoadData fills them,
// SaveData writes them back.
#include "xpFGOS_WPOEditFormUnit.h"

#include "FloatText.h"
#include "MaskEdit.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One credit unit in academic hours.
constexpr int KtHoursPerCredit = 36;

// The trimmed text as an integer; false when it is none.
bool ktInteger(const QString &Text, qint64 &Value)
{
    bool ok = false;
    // Value becomes 0 when the text is no integer, such as "" or "12.5", so the result has to be
    // checked where 0 and "none" differ.
    Value = Text.trimmed().toLongLong(&ok);
    return ok;
}

// The text read as a number, either decimal separator; false when it is none,
// which the limits and the share check take as an empty text.
bool ktNumber(const QString &Text, double &Value)
{
    QString t = Text.trimmed();
    if (t.isEmpty())
        return false;
    t.replace(u',', u'.');
    bool ok = false;
    Value = t.toDouble(&ok);
    return ok;
}

// "60" gives "2160". An empty or fractional text gives an empty string, so the hours next to it
// are cleared instead of showing a wrong figure.
QString ktHours(const QString &Credits)
{
    qint64 n = 0;
    return ktInteger(Credits, n) ? QString::number(n * KtHoursPerCredit) : QString();
}

} // namespace

// Builds both tabs in code: small lambdas create the kinds of editor and lay out one line each,
// then the pages are filled, and the handlers are connected last, when the editors they touch
// exist. The tab sheets, DataSource and the form's page control have to be there before the call.
void TxpFGOS_WPOEditForm::buildKtTabs()
{
    auto numericFilter = [this](TCustomMaskEdit *E) {
        E->setOnKeyPress([this](QObject *Sender, QChar &Key) { KeyPressKeyPressEditor(Sender, Key); });
    };
    // An editor without a data field, which LoadKtFields, SetWeeksAndThirds or a live conversion
    // fills. A MaxLength of 0 sets no limit, and Numeric false lets letters through, as the number
    // or name of the requirements needs.
    auto plain = [&](QWidget *Parent, const char *Name, int MaxLength, bool Numeric = true) {
        auto *e = new TMaskEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        if (MaxLength > 0)
            e->SetMaxLength(MaxLength);
        if (Numeric)
            numericFilter(e);
        return e;
    };
    // What may be typed, while a value set by the form shows whole.
    auto typedLimit = [this](TCustomMaskEdit *E, int Length) {
        E->setOnKeyPress([this, Length](QObject *Sender, QChar &Key) {
            // The numeric filter runs first and may already have cleared the key, which is why the
            // key is tested for null below.
            KeyPressKeyPressEditor(Sender, Key);
            auto *e = qobject_cast<QLineEdit *>(Sender);
            // Selected text counts as gone, since the key replaces it. With a limit of 2 and "75"
            // in the editor a third digit is refused, but with the 5 selected 2 - 1 is 1 and the
            // digit is taken. Keys that print nothing, such as Backspace, pass.
            if (e && !Key.isNull() && Key.isPrint() && e->text().size() - e->selectedText().size() >= Length)
                Key = QChar();
        });
    };
    auto display = [&](QWidget *Parent, const char *Name) {
        TMaskEdit *e = plain(Parent, Name, 0);
        // Disabled because the text is computed from the editor beside it and is not read back
        // when saving.
        e->setEnabled(false);
        return e;
    };
    // An editor tied to a column of the form's data source, so it needs no code in LoadKtFields.
    // Here too a MaxLength of 0 means no limit.
    auto bound = [&](QWidget *Parent, const char *Name, const char *Field, int MaxLength) {
        auto *e = new TcxDBTextEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        if (MaxLength > 0)
            e->SetMaxLength(MaxLength);
        numericFilter(e);
        return e;
    };
    // A caption, then the editors and their unit labels in one line.
    auto row = [](QGridLayout *Grid, QWidget *Parent, const QString &Caption, std::initializer_list<QObject *> Items) {
        // rowCount is already 1 for an empty grid, so the first line lands in row 1 and each later
        // one below the last.
        const int r = Grid->rowCount();
        auto *label = new QLabel(Caption, Parent);
        label->setWordWrap(true);
        Grid->addWidget(label, r, 0);
        auto *h = new QHBoxLayout;
        // The items are a mix of editors and labels, passed by their common base class; the cast
        // turns them back into widgets for the layout.
        for (QObject *o : Items)
            if (auto *w = qobject_cast<QWidget *>(o))
                h->addWidget(w);
        h->addStretch(1);
        Grid->addLayout(h, r, 1);
        // The caption is returned so that share can hide it together with its editor and keep it
        // for the questions of CheckPercentFields.
        return label;
    };
    auto unit = [](QWidget *Parent, const QString &Text) { return new QLabel(Text, Parent); };

    // --- "Требования КТ"
    auto *kt = new QVBoxLayout(cxTabSheetTimes);
    kt->addWidget(new QLabel(QStringLiteral("Квалификационные требования"), cxTabSheetTimes));
    auto *head = new QGridLayout;
    edtKTNum = plain(cxTabSheetTimes, "edtKTNum", 20, false);
    deKTApproval = new TcxRxDBDateEdit(cxTabSheetTimes);
    deKTApproval->setObjectName(QStringLiteral("deKTApproval"));
    deKTApproval->SetDataSource(DataSource);
    deKTApproval->SetDataField(QStringLiteral("kt_appr_date"));
    row(head, cxTabSheetTimes, QStringLiteral("Номер (название КТ) "), {edtKTNum});
    row(head, cxTabSheetTimes, QStringLiteral("Дата утверждения"), {deKTApproval});
    kt->addLayout(head);
    PCKTReq = new QTabWidget(cxTabSheetTimes);
    PCKTReq->setObjectName(QStringLiteral("PCKTReq"));
    kt->addWidget(PCKTReq, 1);
    TabSheet3 = new QWidget(PCKTReq);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PCKTReq->addTab(TabSheet3, QStringLiteral("В неделях"));
    TabSheet4 = new QWidget(PCKTReq);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    PCKTReq->addTab(TabSheet4, QStringLiteral("В зачетных единицах"));

    QWidget *p = TabSheet3;
    auto *g = new QGridLayout(p);
    cxDBTextEdit2 = bound(p, "cxDBTextEdit2", "time_of_development", 0);
    // The total is shown here and compared with its parts in CheckDevelopmentTime; it is not
    // entered on this page.
    cxDBTextEdit2->SetReadOnly(true);
    cxDBTextEdit2->setEnabled(false);
    row(g, p, QStringLiteral("Срок освоения ООП (всего)"), {cxDBTextEdit2, unit(p, QStringLiteral("нед."))});
    edtOOPLoad = plain(p, "edtOOPLoad", 5);
    row(g, p, QStringLiteral("Из них: 1. Общая трудоемкость ООП"), {edtOOPLoad, unit(p, QStringLiteral("нед."))});
    // Holidays and reserve are stored as one count of thirds of a week and edited as whole weeks
    // plus 0 to 2 thirds: 7 thirds are 2 weeks and 1/3.
    edtHoliDaysDiv = plain(p, "edtHoliDaysDiv", 3);
    edtHolidaysMod = plain(p, "edtHolidaysMod", 1);
    row(g, p, QStringLiteral("2. Каникулярные отпуска, "),
        {edtHoliDaysDiv, unit(p, QStringLiteral("и")), edtHolidaysMod, unit(p, QStringLiteral("/3 нед."))});
    edtReserveDiv = plain(p, "edtReserveDiv", 3);
    edtReserveMod = plain(p, "edtReserveMod", 1);
    row(g, p, QStringLiteral("3. Дополнительные требования"),
        {edtReserveDiv, unit(p, QStringLiteral("и")), edtReserveMod, unit(p, QStringLiteral("/3 нед."))});
    EdtSessions = plain(p, "EdtSessions", 3);
    row(g, p, QStringLiteral("Экзаменационные сессии  не менее"), {EdtSessions});
    EdtStudyTrain = plain(p, "EdtStudyTrain", 3);
    row(g, p, QStringLiteral("Практика: учебная не менее"), {EdtStudyTrain, unit(p, QStringLiteral("нед."))});
    EdtPractTrain = plain(p, "EdtPractTrain", 3);
    row(g, p, QStringLiteral("производственная не менее"), {EdtPractTrain, unit(p, QStringLiteral("нед."))});
    EdtStateSertif = plain(p, "EdtStateSertif", 3);
    row(g, p, QStringLiteral("Итоговая государственная аттестация не менее"), {EdtStateSertif, unit(p, QStringLiteral("нед."))});
    edtOOPWork = plain(p, "edtOOPWork", 5);
    // 32767 credit units show as seven digits of hours.
    roOOPWorkHrs = plain(p, "roOOPWorkHrs", 0);
    // The limit acts on typed keys, not on SetText: 32767 units still show in full as 1179612
    // hours, although typing stops at six characters.
    typedLimit(roOOPWorkHrs, 6);
    roOOPWorkHrs->setEnabled(false);
    row(g, p, QStringLiteral("Общая трудоемкость ООП"),
        {edtOOPWork, unit(p, QStringLiteral("ЗЕ")), roOOPWorkHrs, unit(p, QStringLiteral("часов"))});
    edtCrsDop = plain(p, "edtCrsDop", 5);
    row(g, p, QStringLiteral("Доп. время по дисциплинам, ч."), {edtCrsDop});
    edtReserve = plain(p, "edtReserve", 5);
    row(g, p, QStringLiteral("Резерв учебного времени, ч."), {edtReserve});
    EdtTeachingLoad = bound(p, "EdtTeachingLoad", "teaching_load", 5);
    row(g, p, QStringLiteral("Максимальный объём учебной нагрузки, ч. в неделю"), {EdtTeachingLoad});
    EdtAudMin = bound(p, "EdtAudMin", "auditorium_min", 5);
    EdtAudMax = bound(p, "EdtAudMax", "auditorium_max", 5);
    row(g, p, QStringLiteral("Объём аудиторных занятий, ч. в неделю"),
        {unit(p, QStringLiteral("не менее")), EdtAudMin, unit(p, QStringLiteral("не более")), EdtAudMax});
    // This column and vacation_time_w also have editors on the credit-unit page, edtSummerHolidays
    // and edtWinterHolidays. SaveKtFields decides which pair is written.
    EdtVacationTime = bound(p, "EdtVacationTime", "vacation_time", 6);
    row(g, p, QStringLiteral("Объём каникулярного времени в учебном году, нед."), {EdtVacationTime});
    EdtVacationTimeWinter = bound(p, "EdtVacationTimeWinter", "vacation_time_w", 6);
    row(g, p, QStringLiteral("в зимний период не менее"), {EdtVacationTimeWinter, unit(p, QStringLiteral("нед."))});
    // The stretch goes to a row below the last one, which takes the spare height and keeps the
    // lines together at the top.
    g->setRowStretch(g->rowCount(), 1);

    p = TabSheet4;
    g = new QGridLayout(p);
    KTYears = bound(p, "KTYears", "p_mastering_y", 1);
    KTYears->setEnabled(false);
    row(g, p, QStringLiteral("Срок обучения (лет)"), {KTYears});
    edtOOPWork2 = bound(p, "edtOOPWork2", "labour_intensity", 3);
    // Shown for reference; edtOOPWork2Change computes the hours beside it from the same column.
    edtOOPWork2->setEnabled(false);
    roOOPWork2 = display(p, "roOOPWork2");
    row(g, p, QStringLiteral("Объём ООП"), {edtOOPWork2, unit(p, QStringLiteral("ЗЕ")), roOOPWork2, unit(p, QStringLiteral("часов"))});
    edtBaseLoad = plain(p, "edtBaseLoad", 3);
    roBaseLoad = display(p, "roBaseLoad");
    row(g, p, QStringLiteral("В том числе объем обязательной части ООП"),
        {edtBaseLoad, unit(p, QStringLiteral("ЗЕ")), roBaseLoad, unit(p, QStringLiteral("часов"))});
    edtYearLoad = plain(p, "edtYearLoad", 5);
    roYearLoad = display(p, "roYearLoad");
    row(g, p, QStringLiteral("Трудоемкость одного года обучения не более"),
        {edtYearLoad, unit(p, QStringLiteral("ЗЕ")), roYearLoad, unit(p, QStringLiteral("часов"))});
    edtMilitaryLoad = plain(p, "edtMilitaryLoad", 3);
    roMilitaryLoad = display(p, "roMilitaryLoad");
    row(g, p, QStringLiteral("Бюджет учебного времени, выделяемого на военную подготовку"),
        {edtMilitaryLoad, unit(p, QStringLiteral("ЗЕ")), roMilitaryLoad, unit(p, QStringLiteral("часов"))});
    edtWinterHolidays = plain(p, "edtWinterHolidays", 3);
    row(g, p, QStringLiteral("Зимний каникулярный отпуск (суток)"), {edtWinterHolidays});
    edtSummerHolidays = plain(p, "edtSummerHolidays", 3);
    row(g, p, QStringLiteral("Летний каникулярный отпуск (суток)"), {edtSummerHolidays});
    g->setRowStretch(g->rowCount(), 1);
    // Generation 2 shows both pages and opens on the second one.
    PCKTReq->setCurrentWidget(TabSheet4);

    // --- " Требования к кадрам "
    auto *staff = new QVBoxLayout(cxTabSheetStaff);
    PCKadryReq = new QTabWidget(cxTabSheetStaff);
    PCKadryReq->setObjectName(QStringLiteral("PCKadryReq"));
    staff->addWidget(PCKadryReq);
    TabSheet1 = new QWidget(PCKadryReq);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PCKadryReq->addTab(TabSheet1, QStringLiteral("Требования ФГОС"));
    TabSheet2 = new QWidget(PCKadryReq);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PCKadryReq->addTab(TabSheet2, QStringLiteral("Требования ГОС-2"));

    p = TabSheet1;
    auto *v1 = new QVBoxLayout(p);
    g = new QGridLayout;
    v1->addLayout(g);
    // Creates one share line. Edit is a reference to the form's member, so the call sets that
    // member. Hidden lines are built all the same, since CheckPercentFields reads their text.
    auto share = [&](QWidget *Parent, QGridLayout *Grid, TcxDBTextEdit *&Edit, const char *Name, const char *Field,
                     const QString &Caption, bool Hidden) {
        // A stored share shows whole, so that the check sees it.
        Edit = bound(Parent, Name, Field, 0);
        // Two typed characters keep an entry below 100, while a stored 150 remains visible whole
        // and leads to the question in CheckPercentFields.
        typedLimit(Edit, 2);
        QLabel *label = row(Grid, Parent, Caption, {Edit});
        if (Hidden) {
            Edit->setVisible(false);
            label->setVisible(false);
        }
        return label;
    };
    QLabel *lRankedAll = share(p, g, ranked_all_cxDBTextEdit, "ranked_all_cxDBTextEdit", "ranked_all",
                               QStringLiteral("Доля НПР, имеющих ученую степень и (или) ученое звание, %"), true);
    QLabel *lDoctorsAll = share(p, g, doctors_all_cxDBTextEdit, "doctors_all_cxDBTextEdit", "doctors_all",
                                QStringLiteral("Доля НПР, имеющих ученую степень доктора наук и (или) ученое звание профессора, %"), true);
    QLabel *lEqualAll = share(p, g, equal_all_cxDBTextEdit, "equal_all_cxDBTextEdit", "equal_all",
                              QStringLiteral("Доля НПР, приравненных к имеющим ученую степень и (или) ученое звание, %"), true);
    QLabel *lDoctorsPro = share(p, g, doctors_pro_cxDBTextEdit, "doctors_pro_cxDBTextEdit", "doctors_pro",
                                QStringLiteral("Доля докторов наук и (или) профессоров в профессиональном цикле, %"), true);
    QLabel *lTeachersOrg = share(p, g, teachers_org_cxDBTextEdit, "teachers_org_cxDBTextEdit", "teachers_org",
                                 QStringLiteral("Доля преподавателей из числа руководителей и работников профильных организаций, %"), true);
    QLabel *lRankedAdj = share(p, g, ranked_adj_cxDBTextEdit, "ranked_adj_cxDBTextEdit", "ranked_adj",
                               QStringLiteral("Доля НПР адъюнктуры, имеющих ученую степень, %"), true);
    cbEqRank = new TcxDBCheckBox(p);
    cbEqRank->setObjectName(QStringLiteral("cbEqRank"));
    cbEqRank->setText(QStringLiteral("Вкл. приравненных"));
    cbEqRank->SetDataSource(DataSource);
    cbEqRank->SetDataField(QStringLiteral("equivalent_ranked"));
    cbEqRank->SetValueChecked(QStringLiteral("True"));
    cbEqRank->SetValueUnchecked(QStringLiteral("False"));
    cbEqRank->setVisible(false);
    v1->addWidget(cbEqRank);

    // The panel groups its lines in a grid of its own, so they can be shown or hidden by one call
    // on the panel. It starts hidden, like the one for pKadryReqSPO.
    auto *vo = new QWidget(p);
    vo->setObjectName(QStringLiteral("pKadryReqVO"));
    pKadryReqVO = vo;
    auto *gvo = new QGridLayout(vo);
    share(vo, gvo, teachers_with_expr_label_cxDBTextEdit1, "teachers_with_expr_label_cxDBTextEdit1", "experience_adj",
          QStringLiteral("Доля НПР, имеющих стаж работы в профильных организациях, %"), false);
    QLabel *lTeachersDir = share(vo, gvo, teachers_dir_cxDBTextEdit, "teachers_dir_cxDBTextEdit", "teachers_dir",
                                 QStringLiteral("Доля НПР, образование которых соответствует профилю преподаваемых дисциплин, %"), false);
    QLabel *lRankedPro = share(vo, gvo, ranked_pro_cxDBTextEdit, "ranked_pro_cxDBTextEdit", "ranked_pro",
                               QStringLiteral("Доля НПР, имеющих ученую степень и (или) ученое звание, в профессиональном цикле, %"), false);
    vo->setVisible(false);
    v1->addWidget(vo);

    auto *spo = new QWidget(p);
    spo->setObjectName(QStringLiteral("pKadryReqSPO"));
    pKadryReqSPO = spo;
    auto *hspo = new QHBoxLayout(spo);
    auto *lSpo = new QLabel(QStringLiteral("Доля преподавателей, имеющих опыт деятельности в организациях соответствующей "
                                           "профессиональной сферы, %, не менее"),
                            spo);
    lSpo->setWordWrap(true);
    hspo->addWidget(lSpo, 1);
    // A fixed text, tied to no column and disabled, so this line informs and stores nothing.
    SpoShareEdit = new QLineEdit(QStringLiteral("25"), spo);
    SpoShareEdit->setObjectName(QStringLiteral("SpoShareEdit"));
    SpoShareEdit->setEnabled(false);
    hspo->addWidget(SpoShareEdit);
    spo->setVisible(false);
    v1->addWidget(spo);
    v1->addStretch(1);

    p = TabSheet2;
    g = new QGridLayout(p);
    // ranked_all, equal_all and teachers_dir have an editor on each of the two staff pages. Both
    // editors are tied to the same column, so they are two views of one value.
    auto share2 = [&](TcxDBTextEdit *&Edit, const char *Name, const char *Field, int MaxLength, const QString &Caption) {
        Edit = bound(p, Name, Field, MaxLength);
        row(g, p, Caption, {Edit});
    };
    share2(teachers_pro_cxDBTextEdit2, "teachers_pro_cxDBTextEdit2", "teachers_pro", 2,
           QStringLiteral("Доля преподавателей профессионального цикла, %"));
    share2(ranked_all_cxDBTextEdit2, "ranked_all_cxDBTextEdit2", "ranked_all", 2,
           QStringLiteral("Доля НПР, имеющих ученую степень и (или) ученое звание, %"));
    share2(equal_all_cxDBTextEdit2, "equal_all_cxDBTextEdit2", "equal_all", 2,
           QStringLiteral("Доля НПР, приравненных к имеющим ученую степень и (или) ученое звание, %"));
    share2(teachers_dir_cxDBTextEdit2, "teachers_dir_cxDBTextEdit2", "teachers_dir", 6,
           QStringLiteral("Доля НПР, образование которых соответствует профилю преподаваемых дисциплин, %"));
    g->setRowStretch(g->rowCount(), 1);

    // Pairs each share editor with its caption, whose text names the field in the question. The
    // order here is the order in which CheckPercentFields asks.
    m_shareEdits = {{ranked_all_cxDBTextEdit, lRankedAll},     {doctors_all_cxDBTextEdit, lDoctorsAll},
                    {equal_all_cxDBTextEdit, lEqualAll},       {ranked_pro_cxDBTextEdit, lRankedPro},
                    {doctors_pro_cxDBTextEdit, lDoctorsPro},   {teachers_dir_cxDBTextEdit, lTeachersDir},
                    {teachers_org_cxDBTextEdit, lTeachersOrg}, {ranked_adj_cxDBTextEdit, lRankedAdj}};

    // --- live conversions
    auto guardedEdit = [this](TCustomMaskEdit *E, const char *Name, std::function<void(QObject *)> Handler) {
        // The name and the handler are captured by value, because the stored callback outlives
        // this function; the names are string literals, so the pointer stays valid. The inner
        // lambda may capture by reference, as it works on what the outer call holds.
        E->setOnChange([this, Name, Handler](QObject *Sender) { Guard(QString::fromLatin1(Name), [&] { Handler(Sender); }); });
    };
    auto guardedDone = [this](TCustomMaskEdit *E, const char *Name, std::function<void(QObject *)> Handler) {
        // Runs when editing ends, not on each change, so a half-typed value is not rejected or
        // converted too early.
        E->setOnEditingDone([this, Name, Handler](QObject *Sender) { Guard(QString::fromLatin1(Name), [&] { Handler(Sender); }); });
    };
    guardedEdit(edtBaseLoad, "edtBaseLoadChange", [this](QObject *) { edtBaseLoadChange(); });
    guardedEdit(edtMilitaryLoad, "edtMilitaryLoadChange", [this](QObject *) { edtMilitaryLoadChange(); });
    guardedEdit(edtYearLoad, "edtYearLoadChange", [this](QObject *) { edtYearLoadChange(); });
    guardedEdit(edtOOPWork, "edtOOPWorkChange", [this](QObject *) { edtOOPWorkChange(); });
    guardedEdit(edtOOPWork2, "edtOOPWork2Change", [this](QObject *) { edtOOPWork2Change(); });
    guardedDone(roOOPWorkHrs, "roOOPWorkHrsEditingDone", [this](QObject *) { roOOPWorkHrsEditingDone(); });
    // Both editors share one handler, which finds the one to correct through Sender.
    for (TMaskEdit *e : {edtCrsDop, edtReserve})
        guardedEdit(e, "edtCrsDopChange", [this](QObject *Sender) { edtCrsDopChange(Sender); });
    for (TcxDBTextEdit *e : {EdtVacationTime, EdtVacationTimeWinter})
        guardedEdit(e, "NumericValueChange", [this](QObject *Sender) { NumericValueChange(Sender); });
    guardedDone(edtHoliDaysDiv, "edtHoliDaysDivEditingDone", [this](QObject *Sender) { edtHoliDaysDivEditingDone(Sender); });
    guardedDone(edtHolidaysMod, "edtHolidaysModEditingDone", [this](QObject *Sender) { edtHolidaysModEditingDone(Sender); });
    for (TMaskEdit *e : {EdtSessions, EdtStudyTrain, EdtPractTrain, EdtStateSertif})
        guardedDone(e, "DefaultNumerable", [this](QObject *Sender) { DefaultNumerable(Sender); });
}

// An empty or non-integer text gives an invalid QVariant and not 0, so a blank editor stays
// distinct from an entered zero. Callers that want a number add VarToIntDef with a default.
QVariant TxpFGOS_WPOEditForm::TextToIntValue(const QString &Text)
{
    qint64 n = 0;
    return ktInteger(Text, n) ? QVariant(n) : QVariant();
}

// 2 weeks and 1 third give 2 * 3 + 1 = 7. A blank or unreadable part counts as 0, so two blank
// editors give 0.
qint32 TxpFGOS_WPOEditForm::thirdsOf(TMaskEdit *Weeks, TMaskEdit *Thirds) const
{
    qint64 w = 0, t = 0;
    if (!ktInteger(Weeks->Text(), w))
        w = 0;
    if (!ktInteger(Thirds->Text(), t))
        t = 0;
    return qint32(w * 3 + t);
}

// The reverse of thirdsOf: 7 shows as "2" and "1", 6 as "2" and a blank. Zero, null and negative
// values leave both editors blank.
void TxpFGOS_WPOEditForm::SetWeeksAndThirds(const QVariant &Holidays, const QVariant &Reserve)
{
    auto show = [](const QVariant &Value, TMaskEdit *Weeks, TMaskEdit *Thirds) {
        const int v = VarToIntDef(Value, 0);
        Weeks->SetText(v / 3 >= 1 ? QString::number(v / 3) : QString());
        Thirds->SetText(v % 3 >= 1 ? QString::number(v % 3) : QString());
    };
    show(Holidays, edtHoliDaysDiv, edtHolidaysMod);
    show(Reserve, edtReserveDiv, edtReserveMod);
}

// Fills the editors that are not bound. Setting a text also runs the change handlers, which fill
// the hours shown beside the credit units. The weeks and thirds of holidays and reserve are set
// separately by SetWeeksAndThirds.
void TxpFGOS_WPOEditForm::LoadKtFields()
{
    auto text = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name))->AsString(); };
    edtOOPLoad->SetText(text("oop_load"));
    EdtSessions->SetText(text("sessions_count"));
    EdtStudyTrain->SetText(text("study_training"));
    EdtPractTrain->SetText(text("practical_training"));
    EdtStateSertif->SetText(text("state_sertification"));
    // total_ze holds hours in mode 1 and credit units otherwise. In mode 1 the hours are shown as
    // stored and the units derived: 7200 gives 200. edtOOPWorkChange leaves the hours alone in
    // this mode, so the second assignment does not overwrite the first.
    if (UnitMode == 1) {
        roOOPWorkHrs->SetText(text("total_ze"));
        TField *total = Table->FieldByName(QStringLiteral("total_ze"));
        // A null total leaves the units blank; dividing it as a number would show a 0 that nobody
        // entered.
        edtOOPWork->SetText(total->IsNull() ? QString() : xp::floatToStr(total->AsFloat() / KtHoursPerCredit));
    } else {
        edtOOPWork->SetText(text("total_ze"));
    }
    edtCrsDop->SetText(text("discipline_dop"));
    edtReserve->SetText(text("reserve_hrs"));
    edtBaseLoad->SetText(text("base_part"));
    edtYearLoad->SetText(text("year_load"));
    edtMilitaryLoad->SetText(text("military_load"));
    edtWinterHolidays->SetText(text("vacation_time_w"));
    edtSummerHolidays->SetText(text("vacation_time"));
    edtKTNum->SetText(text("kt_code"));
}

// The counterpart of LoadKtFields for the unbound editors. year_load is missing from the list
// because edtYearLoadChange writes it while the user types.
void TxpFGOS_WPOEditForm::SaveKtFields()
{
    setField(QStringLiteral("holidays_w3"), thirdsOf(edtHoliDaysDiv, edtHolidaysMod));
    setField(QStringLiteral("reserve"), thirdsOf(edtReserveDiv, edtReserveMod));
    // For total_ze the editor is chosen by the same mode test as in LoadKtFields. The two must
    // agree, or hours would be stored as credit units or the reverse.
    const std::pair<const char *, TCustomMaskEdit *> fields[] = {
        {"oop_load", edtOOPLoad},
        {"sessions_count", EdtSessions},
        {"study_training", EdtStudyTrain},
        {"practical_training", EdtPractTrain},
        {"state_sertification", EdtStateSertif},
        {"total_ze", UnitMode == 1 ? roOOPWorkHrs : edtOOPWork},
        {"discipline_dop", edtCrsDop},
        {"reserve_hrs", edtReserve},
        {"base_part", edtBaseLoad},
        {"military_load", edtMilitaryLoad},
    };
    for (const auto &[name, edit] : fields)
        setField(QString::fromLatin1(name), TextToIntValue(edit->Text()));
    // The two vacation columns have editors on both pages, so the page open at the time of saving
    // decides which pair is taken; the texts on the other page are ignored.
    const bool secondPage = PCKTReq->currentWidget() == TabSheet4;
    setField(QStringLiteral("vacation_time_w"),
             TextToIntValue(secondPage ? edtWinterHolidays->Text() : EdtVacationTimeWinter->Text()));
    setField(QStringLiteral("vacation_time"), TextToIntValue(secondPage ? edtSummerHolidays->Text() : EdtVacationTime->Text()));
}

bool TxpFGOS_WPOEditForm::CheckDevelopmentTime()
{
    TField *f = Table->FieldByName(QStringLiteral("time_of_development"));
    const qint64 t = f->IsNull() ? 0 : qint64(f->AsFloat());
    const qint64 w = VarToIntDef(TextToIntValue(edtOOPLoad->Text()), 0);
    // Everything is compared in thirds of a week, which keeps the sum in whole numbers. With 260
    // weeks in total, a load of 208, holidays of 45 1/3 and a reserve of 5, it is 780 against 624
    // + 136 + 15 = 775, which passes. A sum below the total is accepted, an excess is refused. A
    // null total counts as 0, so any positive part then fails.
    if (t * 3 < w * 3 + thirdsOf(edtHoliDaysDiv, edtHolidaysMod) + thirdsOf(edtReserveDiv, edtReserveMod)) {
        ShowWarning(QStringLiteral("Несовпадение срока освоения ООП и общей трудоемкости, каникул и резерва"));
        return false;
    }
    return true;
}

bool TxpFGOS_WPOEditForm::CheckPercentFields()
{
    // Goes through hidden editors too, so a stored value out of range is asked about even when its
    // line is not shown. Exactly 0 and exactly 100 pass without a question.
    for (const auto &[edit, label] : m_shareEdits) {
        double v = 0;
        if (!ktNumber(edit->Text(), v))
            continue;
        QString tail;
        if (v > 100)
            tail = QStringLiteral("задано значение больше 100. Сохранить в таком виде?");
        else if (v < 0)
            tail = QStringLiteral("задано значение меньше нуля. Сохранить в таком виде?");
        else
            continue;
        // Yes accepts this value and goes on to the next share; No ends the check with false and
        // leads the user to the field.
        if (!ConfirmYesNo(QStringLiteral("В поле \"") + label->text() + QStringLiteral("\"\n") + tail)) {
            // The pages are switched before the focus is set, because an editor on a page that is
            // not open counts as hidden and would fail the test below.
            cxFGOS_WPOPageControl->setCurrentWidget(cxTabSheetStaff);
            PCKadryReq->setCurrentWidget(TabSheet1);
            if (edit->isVisibleTo(this) && edit->isEnabled())
                edit->setFocus();
            return false;
        }
    }
    return true;
}

// --- live conversions

void TxpFGOS_WPOEditForm::edtBaseLoadChange()
{
    // Follows each keystroke: "6" shows 216 and "60" shows 2160, and a cleared editor clears the
    // hours.
    roBaseLoad->SetText(ktHours(edtBaseLoad->Text()));
}

void TxpFGOS_WPOEditForm::edtMilitaryLoadChange()
{
    roMilitaryLoad->SetText(ktHours(edtMilitaryLoad->Text()));
}

void TxpFGOS_WPOEditForm::edtYearLoadChange()
{
    roYearLoad->SetText(ktHours(edtYearLoad->Text()));
    // The column is written at once, but just while the table is being edited, so that filling the
    // editor for display does not try to change a record that is merely shown.
    if (tableEditing())
        setField(QStringLiteral("year_load"), TextToIntValue(edtYearLoad->Text()));
}

void TxpFGOS_WPOEditForm::edtOOPWork2Change()
{
    // FindField is asked only of an open table and may find nothing, so both cases end in a null
    // pointer, which the next statement turns into blank hours.
    TField *f = Table->Active() ? Table->FindField(QStringLiteral("labour_intensity")) : nullptr;
    // The number comes from the column and not from the text, which just tells whether the editor
    // is empty. A stored 240 shows as 8640 hours.
    roOOPWork2->SetText(!edtOOPWork2->Text().isEmpty() && f && !f->IsNull()
                            ? QString::number(qint64(f->AsFloat()) * KtHoursPerCredit)
                            : QString());
}

void TxpFGOS_WPOEditForm::edtOOPWorkChange()
{
    // In mode 1 the hours are what the user enters, and the units follow from them. Without this
    // return 100 hours would give a fractional unit count, which ktHours turns into an empty text,
    // and the entered hours would be lost.
    if (UnitMode == 1)
        return;
    qint64 n = 0;
    if (ktInteger(edtOOPWork->Text(), n) && n > 32767) {
        // The replacement comes back through this handler.
        edtOOPWork->SetText(QStringLiteral("32767"));
        // The nested call has already filled the hours for 32767, and it ended there because 32767
        // is not above the limit.
        return;
    }
    roOOPWorkHrs->SetText(ktHours(edtOOPWork->Text()));
}

// Turns entered hours into credit units: 7200 gives 200, and the division keeps fractions, so 90
// gives 2.5. Blank or unreadable hours count as 0 and show 0 units.
void TxpFGOS_WPOEditForm::roOOPWorkHrsEditingDone()
{
    const qint64 hours = VarToIntDef(TextToIntValue(roOOPWorkHrs->Text()), 0);
    edtOOPWork->SetText(xp::floatToStr(double(hours) / KtHoursPerCredit));
}

// Five characters allow up to 99999, so larger numbers are brought down to 32767 as soon as they
// are typed. The replacement may call this again, which changes nothing, since the value is then
// at the limit. Text that is no integer is left alone.
void TxpFGOS_WPOEditForm::edtCrsDopChange(QObject *Sender)
{
    auto *e = qobject_cast<TCustomMaskEdit *>(Sender);
    qint64 n = 0;
    if (e && ktInteger(e->Text(), n) && n > 32767)
        e->SetText(QStringLiteral("32767"));
}

// Takes decimals with either separator. 10000 and above become 9999, while 9999.5 is still below
// the limit and stays. An empty or unreadable text is not touched.
void TxpFGOS_WPOEditForm::NumericValueChange(QObject *Sender)
{
    auto *e = qobject_cast<TCustomMaskEdit *>(Sender);
    double v = 0;
    if (e && ktNumber(e->Text(), v) && v >= 10000)
        e->SetText(QStringLiteral("9999"));
}

void TxpFGOS_WPOEditForm::edtHoliDaysDivEditingDone(QObject *Sender)
{
    auto *e = qobject_cast<TCustomMaskEdit *>(Sender);
    qint64 n = 0;
    // A blank is allowed and counts as 0 in thirdsOf; other text that is no integer is replaced by
    // "0" after the warning.
    if (e && !e->Text().isEmpty() && !ktInteger(e->Text(), n)) {
        ShowWarning(QStringLiteral("Введите целое число"));
        e->SetText(QStringLiteral("0"));
    }
}

void TxpFGOS_WPOEditForm::edtHolidaysModEditingDone(QObject *Sender)
{
    auto *e = qobject_cast<TCustomMaskEdit *>(Sender);
    if (!e)
        return;
    const QString t = e->Text();
    // Three thirds would be a whole week: 2 weeks and 3 thirds would be stored as 9 and come back
    // as 3 weeks. The text is compared literally, so "01" is refused as well, while a blank is
    // accepted.
    if (!t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("1") && t != QLatin1String("2")) {
        ShowWarning(QStringLiteral("Допустимые значения: 0, 1, 2"));
        e->SetText(QStringLiteral("0"));
    }
}

// Clears an entry that is no integer and puts the cursor back into the same editor, without a
// message. Blank text is accepted and later saved as no value.
void TxpFGOS_WPOEditForm::DefaultNumerable(QObject *Sender)
{
    auto *e = qobject_cast<TCustomMaskEdit *>(Sender);
    qint64 n = 0;
    if (e && !e->Text().trimmed().isEmpty() && !ktInteger(e->Text(), n)) {
        e->SetText(QString());
        e->setFocus();
    }
}
