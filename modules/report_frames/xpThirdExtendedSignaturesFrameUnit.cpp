/*
 * Builds the editor widgets and ties them to signature objects that store and print their values.
 * Loading creates one object per block, hands it its widgets and reads it under a block name.
 * Saving writes the objects back under the same names and, when Params is set, passes them on to
 * the report. The four chiefs are addressed by an index from 0 to 3, which chief(), boss() and the
 * two name tables share. Until a load has created the objects, saving and the picker buttons do
 * nothing.
 */
#include "xpThirdExtendedSignaturesFrameUnit.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDateEdit.h"
#include "xpExtendedSignaturesUnit.h"
#include "xpMainSignaturesFrameUnit.h"
#include "xpMainSignaturesUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Index 0 is the approver, 1 to 3 are the agreeing chiefs. Each name is used for loading, saving
// and the report alike, so renaming one would cut the editor off from values already stored under
// it.
const char *const kChiefBlocks[] = {"BossFirst", "BossSecond", "BossThird", "BossFourth"};
// Report parameters that carry the ticks, in the same order: index 2, for instance, sends the tick
// of cbReportAgree1 as ShowAgree1.
const char *const kShowVariables[] = {"ShowAccept", "ShowAgree", "ShowAgree1", "ShowAgree2"};

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class T> T *named(T *Widget, const QString &Name)
{
    Widget->setObjectName(Name);
    return Widget;
}

} // namespace

TThirdExtendedSignaturesFrame::TThirdExtendedSignaturesFrame(QWidget *Parent) : TSignTableFrame(Parent)
{
    setObjectName(QStringLiteral("ThirdExtendedSignaturesFrame"));
    auto *root = new QVBoxLayout(this);
    auto *chiefs = new QGridLayout;
    // Two rows of two chiefs: tick, then post, name and date under it.
    const auto group = [this, chiefs](int Index, const QString &Caption, const QString &Suffix, const QString &CheckName,
                                      const QString &DateName, QCheckBox *&Check, TqdmButtonEdit *&Post,
                                      TqdmButtonEdit *&FIO, xp::DateEdit *&Date) {
        // Index 0 alone takes the Accept names. Index 2 comes with the suffix "1" and so gives
        // edtReportAgreePost1 and edtReportAgreeFIO1.
        const QString who = Index == 0 ? QStringLiteral("Accept") : QStringLiteral("Agree");
        Check = named(new QCheckBox(Caption, this), CheckName);
        Post = named(new TqdmButtonEdit(this), QStringLiteral("edtReport%1Post%2").arg(who, Suffix));
        FIO = named(new TqdmButtonEdit(this), QStringLiteral("edtReport%1FIO%2").arg(who, Suffix));
        Date = named(new xp::DateEdit(this), DateName);
        // Each chief takes a block of four rows and two columns. Index 3 gives row 4 and column 2:
        // its tick spans columns 2 and 3 of row 4, and post, name and date follow in rows 5 to 7.
        const int row = (Index / 2) * 4;
        const int c = (Index % 2) * 2;
        chiefs->addWidget(Check, row, c, 1, 2);
        chiefs->addWidget(new QLabel(QStringLiteral("Должность"), this), row + 1, c);
        chiefs->addWidget(Post, row + 1, c + 1);
        chiefs->addWidget(new QLabel(QStringLiteral("ФИО"), this), row + 2, c);
        chiefs->addWidget(FIO, row + 2, c + 1);
        chiefs->addWidget(new QLabel(QStringLiteral("Дата"), this), row + 3, c);
        chiefs->addWidget(Date, row + 3, c + 1);
        chiefs->setColumnStretch(c + 1, 1);
    };
    // The widget members are passed by reference and filled by these calls, so the calls must come
    // before the connections below, which use the members.
    group(0, QStringLiteral("УТВЕРЖДЕНО"), QString(), QStringLiteral("cbReportAccept"), QStringLiteral("edtReportBossDate"),
          cbReportAccept, edtReportAcceptPost, edtReportAcceptFIO, edtReportBossDate);
    group(1, QStringLiteral("СОГЛАСОВАНО"), QString(), QStringLiteral("cbReportAgree"), QStringLiteral("edtReportAgreeDate"),
          cbReportAgree, edtReportAgreePost, edtReportAgreeFIO, edtReportAgreeDate);
    group(2, QStringLiteral("СОГЛАСОВАНО"), QStringLiteral("1"), QStringLiteral("cbReportAgree1"),
          QStringLiteral("edtReportAgreeDate1"), cbReportAgree1, edtReportAgreePost1, edtReportAgreeFIO1, edtReportAgreeDate1);
    group(3, QStringLiteral("СОГЛАСОВАНО"), QStringLiteral("2"), QStringLiteral("cbReportAgree2"),
          QStringLiteral("edtReportAgreeDate2"), cbReportAgree2, edtReportAgreePost2, edtReportAgreeFIO2, edtReportAgreeDate2);
    root->addLayout(chiefs);
    // The clicked signal follows user actions and not setChecked, so code that changes a tick has
    // to call UpdateEnabled itself, as LoadSignatures does.
    connect(cbReportAccept, &QCheckBox::clicked, this, [this] { cbReportAcceptClick(); });
    connect(cbReportAgree, &QCheckBox::clicked, this, [this] { cbReportAgreeClick(); });
    connect(cbReportAgree1, &QCheckBox::clicked, this, [this] { cbReportAgree1Click(); });
    connect(cbReportAgree2, &QCheckBox::clicked, this, [this] { cbReportAgree2Click(); });
    edtReportAcceptPost->setOnButtonClick([this](QObject *) { edtReportAcceptPostButtonClick(); });
    edtReportAcceptFIO->setOnButtonClick([this](QObject *) { edtReportAcceptFIOButtonClick(); });
    edtReportAgreePost->setOnButtonClick([this](QObject *) { edtReportAgreePostButtonClick(); });
    edtReportAgreeFIO->setOnButtonClick([this](QObject *) { edtReportAgreeFIOButtonClick(); });
    edtReportAgreePost1->setOnButtonClick([this](QObject *) { edtReportAgreePost1ButtonClick(); });
    edtReportAgreeFIO1->setOnButtonClick([this](QObject *) { edtReportAgreeFIO1ButtonClick(); });
    edtReportAgreePost2->setOnButtonClick([this](QObject *) { edtReportAgreePost2ButtonClick(); });
    edtReportAgreeFIO2->setOnButtonClick([this](QObject *) { edtReportAgreeFIO2ButtonClick(); });

    Label1 = named(new QLabel(QStringLiteral("План составил"), this), QStringLiteral("Label1"));
    root->addWidget(Label1);
    CreateSignTable(root);

    auto *date = new QHBoxLayout;
    cxLabel3 = named(new QLabel(QStringLiteral("Дата подписи"), this), QStringLiteral("cxLabel3"));
    ReportSignDate = named(new xp::DateEdit(this), QStringLiteral("ReportSignDate"));
    date->addWidget(cxLabel3);
    date->addWidget(ReportSignDate);
    date->addStretch(1);
    root->addLayout(date);
    auto *attachment = new QHBoxLayout;
    cbcAttachment = named(new QCheckBox(QStringLiteral("Приложение"), this), QStringLiteral("cbcAttachment"));
    edtAssText = named(new QLineEdit(this), QStringLiteral("edtAssText"));
    attachment->addWidget(cbcAttachment);
    attachment->addWidget(edtAssText, 1);
    root->addLayout(attachment);
    cbHideBuilder = named(new QCheckBox(QStringLiteral("Скрыть колонтитулы кто и когда создавал отчет"), this),
                          QStringLiteral("cbHideBuilder"));
    root->addWidget(cbHideBuilder);
}

// Defined here rather than in the header, which only forward declares some of the signature
// classes: unique_ptr needs the complete type to delete its object.
TThirdExtendedSignaturesFrame::~TThirdExtendedSignaturesFrame() = default;

// Gathers the widgets of one chief so that loops can treat all four alike. Any index other than 0
// to 2 falls to the fourth chief.
TThirdExtendedSignaturesFrame::Chief TThirdExtendedSignaturesFrame::chief(int Index) const
{
    switch (Index) {
    case 0:
        return {cbReportAccept, edtReportAcceptPost, edtReportAcceptFIO, edtReportBossDate};
    case 1:
        return {cbReportAgree, edtReportAgreePost, edtReportAgreeFIO, edtReportAgreeDate};
    case 2:
        return {cbReportAgree1, edtReportAgreePost1, edtReportAgreeFIO1, edtReportAgreeDate1};
    default:
        return {cbReportAgree2, edtReportAgreePost2, edtReportAgreeFIO2, edtReportAgreeDate2};
    }
}

// Returns null until LoadSignatures has created the object. The index goes straight into the
// array, so it must be 0 to 3.
TExtendedBoss *TThirdExtendedSignaturesFrame::boss(int Index) const
{
    const std::unique_ptr<TExtendedBoss> *chiefs[] = {&BossFirst, &BossSecond, &BossThird, &BossFourth};
    return chiefs[Index]->get();
}

void TThirdExtendedSignaturesFrame::LoadSignatures()
{
    // Without user information the objects are created with 0 as the user id.
    const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    // Holds the addresses of the members, so the loop can replace the objects themselves. A
    // repeated load frees the former ones.
    std::unique_ptr<TExtendedBoss> *chiefs[] = {&BossFirst, &BossSecond, &BossThird, &BossFourth};
    for (int i = 0; i < 4; ++i) {
        const Chief c = chief(i);
        auto b = std::make_unique<TExtendedBoss>(ReportID, mid);
        // The widgets are attached before Load, which receives nothing but the block name. The
        // object only points to them; they belong to the frame as its children.
        b->FIOEdit = c.FIO;
        b->PostEdit = c.Post;
        b->CheckBox = c.Check;
        b->DateEdit = c.Date;
        *chiefs[i] = std::move(b);
        chiefs[i]->get()->Load(QString::fromLatin1(kChiefBlocks[i]));
    }
    // The remaining blocks follow the same steps as the chiefs: create, attach the widgets, then
    // load under the block's name.
    Footer = std::make_unique<TFooter>(ReportID, mid);
    Footer->DateEdit = ReportSignDate;
    Footer->Load(QStringLiteral("Footer"));
    Body = std::make_unique<TSignTable>(ReportID, mid);
    BindSignTable(*Body, SignTree);
    Body->Load(QStringLiteral("Body"));
    Attachment = std::make_unique<TAttachment>(ReportID, mid);
    Attachment->CheckBox = cbcAttachment;
    Attachment->TextEdit = edtAssText;
    Attachment->Load(QStringLiteral("Attachment"));
    Hider = std::make_unique<THideSignInf>(ReportID, mid);
    Hider->CheckBox = cbHideBuilder;
    Hider->Load(QStringLiteral("Hider"));
    // A tick with neither a post nor a person chosen signs nothing.
    for (int i = 0; i < 4; ++i) {
        const Chief c = chief(i);
        // A key of 0 means that nothing is chosen. A chief with only a post or only a person keeps
        // its tick. Clearing it here changes the widget alone; the stored block stays as it was
        // until the next save.
        if (c.Post->KeyValue() == 0 && c.FIO->KeyValue() == 0)
            c.Check->setChecked(false);
    }
    // Comes last because the loads and the loop above can change ticks without a click.
    UpdateEnabled();
}

void TThirdExtendedSignaturesFrame::SaveSignatures()
{
    // BossFirst is the first object a load creates. While it is null the other objects have not
    // been created either, and the calls below would go through null pointers.
    if (!BossFirst)
        return;
    // All blocks are stored before the first report parameter is set, so an exception from one of
    // these saves leaves Params unchanged.
    for (int i = 0; i < 4; ++i)
        boss(i)->Save(QString::fromLatin1(kChiefBlocks[i]));
    Footer->Save(QStringLiteral("Footer"));
    Body->Save(QStringLiteral("Body"));
    Attachment->Save(QStringLiteral("Attachment"));
    Hider->Save(QStringLiteral("Hider"));
    if (!Params)
        return;
    // The saves set their own name form: the approver's and the agreeing
    // chiefs' names print in different forms.
    BossFirst->FIOFormat = 21;
    BossSecond->FIOFormat = 1;
    BossThird->FIOFormat = 1;
    BossFourth->FIOFormat = 1;
    // Runs after the name forms are assigned. Moving the assignments above the saves would let the
    // saves replace them, and moving them below this loop would be too late for the report.
    for (int i = 0; i < 4; ++i)
        boss(i)->ToReport(QString::fromLatin1(kChiefBlocks[i]), *Params);
    Footer->ToReport(QStringLiteral("Footer"), *Params);
    Body->ToTemporaryTable(QStringLiteral("Body"), *Params);
    Attachment->ToReport(QStringLiteral("Attachment"), *Params);
    Hider->ToReport(QStringLiteral("Hider"), *Params);
    // Written for unticked chiefs too, so that Params used for an earlier run does not keep an old
    // "1".
    for (int i = 0; i < 4; ++i)
        Params->SetParam(QString::fromLatin1(kShowVariables[i]),
                         chief(i).Check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Recomputes all four chiefs from their ticks and can therefore be called after any change.
// Disabling blocks input only: post, name and date keep their values and are there again when the
// tick is set.
void TThirdExtendedSignaturesFrame::UpdateEnabled()
{
    for (int i = 0; i < 4; ++i) {
        const Chief c = chief(i);
        const bool on = c.Check->isChecked();
        c.Post->setEnabled(on);
        c.FIO->setEnabled(on);
        c.Date->setEnabled(on);
    }
}

// Before a load there is no object to pick into and the button press has no effect. Afterwards the
// object does the picking, with the editors it was given by LoadSignatures.
void TThirdExtendedSignaturesFrame::selectPost(int Index)
{
    if (TExtendedBoss *b = boss(Index))
        b->PickPost();
}

void TThirdExtendedSignaturesFrame::selectPerson(int Index)
{
    if (TExtendedBoss *b = boss(Index))
        b->PickPerson();
}

// The four tick handlers share one refresh of all chiefs, so none of them needs its own index.
void TThirdExtendedSignaturesFrame::cbReportAcceptClick() { UpdateEnabled(); }
void TThirdExtendedSignaturesFrame::cbReportAgreeClick() { UpdateEnabled(); }
void TThirdExtendedSignaturesFrame::cbReportAgree1Click() { UpdateEnabled(); }
void TThirdExtendedSignaturesFrame::cbReportAgree2Click() { UpdateEnabled(); }
// Each pair of handlers passes the index of its chief. The digit in a widget name is one less than
// that index: edtReportAgreePost1 belongs to chief 2 and edtReportAgreePost2 to chief 3.
void TThirdExtendedSignaturesFrame::edtReportAcceptPostButtonClick() { selectPost(0); }
void TThirdExtendedSignaturesFrame::edtReportAcceptFIOButtonClick() { selectPerson(0); }
void TThirdExtendedSignaturesFrame::edtReportAgreePostButtonClick() { selectPost(1); }
void TThirdExtendedSignaturesFrame::edtReportAgreeFIOButtonClick() { selectPerson(1); }
void TThirdExtendedSignaturesFrame::edtReportAgreePost1ButtonClick() { selectPost(2); }
void TThirdExtendedSignaturesFrame::edtReportAgreeFIO1ButtonClick() { selectPerson(2); }
void TThirdExtendedSignaturesFrame::edtReportAgreePost2ButtonClick() { selectPost(3); }
void TThirdExtendedSignaturesFrame::edtReportAgreeFIO2ButtonClick() { selectPerson(3); }

