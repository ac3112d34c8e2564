#include "xpExtendedSignaturesFrameUnit.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDateEdit.h"
#include "xpExtendedSignaturesUnit.h"
#include "xpMainSignaturesFrameUnit.h"
#include "xpMainSignaturesUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

qint32 extendedFrameUserMid()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

template <class T> T *named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

void bindChief(TBoss &Chief, TqdmButtonEdit *FIO, TqdmButtonEdit *Post, QCheckBox *Check, xp::DateEdit *Date)
{
    Chief.FIOEdit = FIO;
    Chief.PostEdit = Post;
    Chief.CheckBox = Check;
    Chief.DateEdit = Date;
}

} // namespace

TExtendedSignaturesFrame::TExtendedSignaturesFrame(QWidget *Parent) : TSignTableFrame(Parent)
{
    setObjectName(QStringLiteral("ExtendedSignaturesFrame"));
    auto *root = new QVBoxLayout(this);
    auto *chiefs = new QGridLayout;
    // One column of controls per chief: tick, post, name, date.
    const auto chief = [this, chiefs](int Column, int Tag, const char *CheckName, const char *Caption,
                                      QCheckBox *&Check, QLabel *&PostLabel, const char *PostLabelName,
                                      TqdmButtonEdit *&Post, const char *PostName, QLabel *&FIOLabel,
                                      const char *FIOLabelName, TqdmButtonEdit *&FIO, const char *FIOName,
                                      QLabel *&DateLabel, const char *DateLabelName, xp::DateEdit *&Date,
                                      const char *DateName) {
        Check = named(new QCheckBox(QString::fromUtf8(Caption), this), CheckName);
        Check->setProperty("Tag", Tag);
        PostLabel = named(new QLabel(QStringLiteral("Должность"), this), PostLabelName);
        Post = named(new TqdmButtonEdit(this), PostName);
        FIOLabel = named(new QLabel(QStringLiteral("ФИО"), this), FIOLabelName);
        FIO = named(new TqdmButtonEdit(this), FIOName);
        DateLabel = named(new QLabel(QStringLiteral("Дата"), this), DateLabelName);
        Date = named(new xp::DateEdit(this), DateName);
        const int c = Column * 2;
        chiefs->addWidget(Check, 0, c, 1, 2);
        chiefs->addWidget(PostLabel, 1, c);
        chiefs->addWidget(Post, 1, c + 1);
        chiefs->addWidget(FIOLabel, 2, c);
        chiefs->addWidget(FIO, 2, c + 1);
        chiefs->addWidget(DateLabel, 3, c);
        chiefs->addWidget(Date, 3, c + 1);
        chiefs->setColumnStretch(c + 1, 1);
    };
    chief(0, 0, "cbReportAccept", "УТВЕРЖДЕНО", cbReportAccept, cxLabel1, "cxLabel1", edtReportAcceptPost,
          "edtReportAcceptPost", cxLabel2, "cxLabel2", edtReportAcceptFIO, "edtReportAcceptFIO", cxLabel4, "cxLabel4",
          edtReportBossDate, "edtReportBossDate");
    chief(1, 1, "cbReportAgree", "СОГЛАСОВАНО", cbReportAgree, cxLabel6, "cxLabel6", edtReportAgreePost,
          "edtReportAgreePost", cxLabel5, "cxLabel5", edtReportAgreeFIO, "edtReportAgreeFIO", cxLabel7, "cxLabel7",
          edtReportAgreeDate, "edtReportAgreeDate");
    root->addLayout(chiefs);
    connect(cbReportAccept, &QCheckBox::clicked, this, [this] { cbReportAcceptClick(); });
    connect(cbReportAgree, &QCheckBox::clicked, this, [this] { cbReportAgreeClick(); });
    edtReportAcceptPost->setOnButtonClick([this](QObject *) { edtReportAcceptPostPropertiesButtonClick(); });
    edtReportAcceptFIO->setOnButtonClick([this](QObject *) { edtReportAcceptFIOPropertiesButtonClick(); });
    edtReportAgreePost->setOnButtonClick([this](QObject *) { edtReportAgreePostPropertiesButtonClick(); });
    edtReportAgreeFIO->setOnButtonClick([this](QObject *) { edtReportAgreeFIOPropertiesButtonClick(); });

    CreateSignTable(root);

    auto *date = new QHBoxLayout;
    cxLabel3 = named(new QLabel(QStringLiteral("Дата подписи"), this), "cxLabel3");
    ReportSignDate = named(new xp::DateEdit(this), "ReportSignDate");
    date->addWidget(cxLabel3);
    date->addWidget(ReportSignDate);
    date->addStretch(1);
    root->addLayout(date);
    auto *attachment = new QHBoxLayout;
    cbcAttachment = named(new QCheckBox(QStringLiteral("Приложение"), this), "cbcAttachment");
    edtAssText = named(new QLineEdit(this), "edtAssText");
    attachment->addWidget(cbcAttachment);
    attachment->addWidget(edtAssText, 1);
    root->addLayout(attachment);
    cbHideBuilder = named(new QCheckBox(QStringLiteral("Скрыть колонтитулы кто и когда создавал отчет"), this),
                          "cbHideBuilder");
    root->addWidget(cbHideBuilder);
    chbHideNumPP = named(new QCheckBox(QStringLiteral("Скрыть номера №п/п"), this), "chbHideNumPP");
    chbHideNumPP->setVisible(false);
    root->addWidget(chbHideNumPP);

    const qint32 mid = extendedFrameUserMid();
    BossFirst = std::make_unique<TExtendedBoss>(0, mid);
    BossSecond = std::make_unique<TExtendedBoss>(0, mid);
    Footer = std::make_unique<TFooter>(0, mid);
    Body = std::make_unique<TSignTable>(0, mid);
    Attachment = std::make_unique<TAttachment>(0, mid);
    Hider = std::make_unique<THideSignInf>(0, mid);
}

TExtendedSignaturesFrame::~TExtendedSignaturesFrame() = default;

void TExtendedSignaturesFrame::LoadSignatures()
{
    BossFirst->SetReportID(ReportID);
    bindChief(*BossFirst, edtReportAcceptFIO, edtReportAcceptPost, cbReportAccept, edtReportBossDate);
    BossFirst->Load(QStringLiteral("BossFirst"));
    BossSecond->SetReportID(ReportID);
    bindChief(*BossSecond, edtReportAgreeFIO, edtReportAgreePost, cbReportAgree, edtReportAgreeDate);
    BossSecond->Load(QStringLiteral("BossSecond"));
    Footer->SetReportID(ReportID);
    Footer->DateEdit = ReportSignDate;
    Footer->Load(QStringLiteral("Footer"));
    Body->SetReportID(ReportID);
    BindSignTable(*Body, SignTree);
    Body->Load(QStringLiteral("Body"));
    Attachment->SetReportID(ReportID);
    Attachment->CheckBox = cbcAttachment;
    Attachment->TextEdit = edtAssText;
    Attachment->Load(QStringLiteral("Attachment"));
    Hider->SetReportID(ReportID);
    Hider->CheckBox = cbHideBuilder;
    Hider->Load(QStringLiteral("Hider"));
    UpdateEnabled(cbReportAccept);
    UpdateEnabled(cbReportAgree);
}

void TExtendedSignaturesFrame::SaveSignatures()
{
    BossFirst->Save(QStringLiteral("BossFirst"));
    BossSecond->Save(QStringLiteral("BossSecond"));
    Footer->Save(QStringLiteral("Footer"));
    Body->Save(QStringLiteral("Body"));
    Attachment->Save(QStringLiteral("Attachment"));
    Hider->Save(QStringLiteral("Hider"));
    if (Params) {
        BossFirst->FIOFormat = 21;
        BossSecond->FIOFormat = 21;
        BossFirst->ToReport(QStringLiteral("BossFirst"), *Params);
        BossSecond->ToReport(QStringLiteral("BossSecond"), *Params);
        Footer->ToReport(QStringLiteral("Footer"), *Params);
        Body->ToTemporaryTable(QStringLiteral("Body"), *Params);
        Attachment->ToReport(QStringLiteral("Attachment"), *Params);
        Hider->ToReport(QStringLiteral("Hider"), *Params);
    }
    // Institution-wide, whatever the caller wanted printed.
    SetOption(QStringLiteral("hide_num_pp"), chbHideNumPP->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TExtendedSignaturesFrame::UpdateEnabled(QCheckBox *Sender)
{
    if (!Sender)
        return;
    const bool on = Sender->isChecked();
    switch (Sender->property("Tag").toInt()) {
    case 0:
        for (QWidget *w : std::initializer_list<QWidget *>{edtReportAcceptPost, edtReportAcceptFIO, edtReportBossDate})
            w->setEnabled(on);
        break;
    case 1:
        for (QWidget *w : std::initializer_list<QWidget *>{edtReportAgreePost, edtReportAgreeFIO, edtReportAgreeDate})
            w->setEnabled(on);
        break;
    default:
        break;
    }
}

void TExtendedSignaturesFrame::cbReportAcceptClick()
{
    UpdateEnabled(cbReportAccept);
}

void TExtendedSignaturesFrame::cbReportAgreeClick()
{
    UpdateEnabled(cbReportAgree);
}

void TExtendedSignaturesFrame::edtReportAcceptFIOPropertiesButtonClick()
{
    BossFirst->PickPerson();
}

void TExtendedSignaturesFrame::edtReportAcceptPostPropertiesButtonClick()
{
    BossFirst->PickPost();
}

void TExtendedSignaturesFrame::edtReportAgreeFIOPropertiesButtonClick()
{
    BossSecond->PickPerson();
}

void TExtendedSignaturesFrame::edtReportAgreePostPropertiesButtonClick()
{
    BossSecond->PickPost();
}

