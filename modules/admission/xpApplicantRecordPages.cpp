// The applicant record's handed-in marks, course of admission, social
// profile, scan viewer and mouse-wheel handling.
#include "xpApplicantEditFormUnit.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

// --- the index list ------------------------------------------------------------

void TxpDBIndexCombobox::DataChange()
{
    // A null field, a missing field or a number outside the list all show as an empty box, never
    // as the first item. In the comboSSGT list a stored 2 shows "вторая форма", the third item.
    const TField *field = Field();
    const int index = field && !field->IsNull() ? field->AsInteger() : -1;
    SetComboText(index >= 0 && index < count() ? itemText(index) : QString());
}

// Stores the zero-based position itself, and null when nothing is chosen. This differs from the
// social profile lists, which store the position plus one and 0 for no choice. A bound field is
// required here, whereas DataChange also copes without one.
void TxpDBIndexCombobox::UpdateData()
{
    if (currentIndex() < 0)
        Field()->Clear();
    else
        Field()->SetAsInteger(currentIndex());
}

// --- lists of the social profile -----------------------------------------------------

const QStringList &ApplicantReligionTable()
{
    // The order is part of the stored data: i_religion holds the position in this table plus one,
    // so "Ислам" at index 10 is stored as 11. Inserting, removing or moving a name changes the
    // meaning of the codes after it.
    static const QStringList names{
        QStringLiteral("Христианство"),      QStringLiteral("Католицизм"),      QStringLiteral("Православие"),
        QStringLiteral("Протестантизм"),     QStringLiteral("Англиканство"),    QStringLiteral("Баптизм"),
        QStringLiteral("Кальвинизм"),        QStringLiteral("Лютеранство"),     QStringLiteral("Мормоны"),
        QStringLiteral("Свидетели Иеговы"),  QStringLiteral("Ислам"),           QStringLiteral("Ваххабизм"),
        QStringLiteral("Калам"),             QStringLiteral("Суннизм"),         QStringLiteral("Суфизм"),
        QStringLiteral("Хариджиты"),         QStringLiteral("Шиизм"),           QStringLiteral("Иудаизм"),
        QStringLiteral("Буддизм"),           QStringLiteral("Ваджраяна"),       QStringLiteral("Махаяна"),
        QStringLiteral("Никая"),             QStringLiteral("Индуизм"),         QStringLiteral("Сикхизм"),
        QStringLiteral("Синтоизм"),          QStringLiteral("Даосизм"),         QStringLiteral("Иранские религии"),
        QStringLiteral("Бабизм"),            QStringLiteral("Бахаи"),           QStringLiteral("Зороастризм"),
        QStringLiteral("Маздакизм"),         QStringLiteral("Мандеи"),          QStringLiteral("Манихейство"),
        QStringLiteral("Язданизм"),          QStringLiteral("Славянская мифология"), QStringLiteral("Шаманизм"),
        QStringLiteral("Вуду"),              QStringLiteral("Неоязычество"),    QStringLiteral("Оккультизм и магия"),
        QStringLiteral("Сатанизм"),          QStringLiteral("Саентология"),     QStringLiteral("Деизм"),
        QStringLiteral("Гуманизм"),          QStringLiteral("Чучхе"),           QStringLiteral("Растафарианство"),
        QStringLiteral("другое")};
    return names;
}

// Builds the display form of ApplicantReligionTable once, in the same order and with the same
// number of entries. The indent is for the eye only; loading and saving trim it off and match by
// the bare name.
const QStringList &ApplicantReligionItems()
{
    // Denominations two blanks under their religion, the Protestant churches four.
    static const QStringList items = [] {
        QStringList r;
        const QStringList &t = ApplicantReligionTable();
        for (int i = 0; i < t.size(); ++i) {
            // The ranges are positions in the table: 1-3 belong under 0, 4-9 under 3, 11-16 under
            // 10, 19-21 under 18 and 27-33 under 26. They have to move together with the table if
            // a name is ever inserted.
            int depth = 0;
            if ((i >= 1 && i <= 3) || (i >= 11 && i <= 16) || (i >= 19 && i <= 21) || (i >= 27 && i <= 33))
                depth = 2;
            else if (i >= 4 && i <= 9)
                depth = 4;
            // The blanks go in front only, so trimmed() gives back exactly the table's name. For
            // this to hold, the names must not begin or end with a blank.
            r << QString(depth, QLatin1Char(' ')) + t.at(i);
        }
        return r;
    }();
    return items;
}

// The position of a text in its list is its stored code minus one, so the lists may be extended at
// the end but not reordered. An unknown column gives an empty list.
const QStringList &ApplicantSocialItems(const QString &Column)
{
    static const QMap<QString, QStringList> lists{
        {QStringLiteral("i_school_level"),
         {QStringLiteral("Основной общее образование"), QStringLiteral("Среднее (полное) общее образование"),
          QStringLiteral("Начальное профессиональное"), QStringLiteral("Среднее профессиональное"),
          QStringLiteral("Высшее -бакалавриат"), QStringLiteral("Высшее - специалитет или магистратура"),
          QStringLiteral("Дополнительное профессиональное")}},
        {QStringLiteral("i_family_ext"),
         {QStringLiteral("воспитывались в полных семьях"), QStringLiteral("воспитывались без отца"),
          QStringLiteral("воспитывались без матери"), QStringLiteral("воспитывались без родителей")}},
        {QStringLiteral("i_familystatus"),
         {QStringLiteral("Никогда не состоял(а) в браке"), QStringLiteral("Состоит в зарегистрированном браке"),
          QStringLiteral("Состоит в незарегистрированном браке"), QStringLiteral("Вдовец (вдова)"),
          QStringLiteral("Разведен(а) официально (развод зарегистрирован)"), QStringLiteral("Разошелся(лась)")}},
        {QStringLiteral("i_did_before"),
         {QStringLiteral("учились"), QStringLiteral("работали"), QStringLiteral("не работали и не учились ")}},
        {QStringLiteral("i_asocial"),
         {QStringLiteral("нет"), QStringLiteral("злоупотребляли алкоголем"),
          QStringLiteral("употребляли наркотики и токсичные вещества"),
          QStringLiteral("состояли на учете в правоохранительных органах"), QStringLiteral("имели судимость")}},
        {QStringLiteral("i_believer"),
         {QStringLiteral("считает себя верующим"), QStringLiteral("неверующий"), QStringLiteral("атеист")}},
        {QStringLiteral("i_religion"), ApplicantReligionItems()},
        {QStringLiteral("i_wanttoserve"),
         {QStringLiteral("высказывает желание служить"), QStringLiteral("будет служить, подчиняясь законодательству"),
          QStringLiteral("высказывает нежелание служить ")}},
    };
    static const QStringList none;
    // The search by iterator lets the function return a reference into the static map. Indexing a
    // const QMap would return a temporary copy, and the reference to it would dangle.
    const auto it = lists.find(Column);
    return it == lists.end() ? none : it.value();
}

namespace {
// The lists of the social profile with their columns, religion apart.
QVector<std::pair<TcxComboBox *, const char *>> recordPagesSocialLists(const TxpApplicantEditForm *F)
{
    // One pairing of box and column serves both LoadSocialProfile and SaveSocialProfile, so the
    // two cannot drift apart. The member pointers are read at the call, so buildRecordPages must
    // have run before. Religion is left out because it is matched by name, not by position.
    return {{F->cbSchoolLevel, "i_school_level"}, {F->cbFamilyExt, "i_family_ext"},
            {F->cbFamilyStatus, "i_familystatus"}, {F->cbDidBefore, "i_did_before"},
            {F->cbAsocial, "i_asocial"},          {F->cbBeliever, "i_believer"},
            {F->cbWantToServe, "i_wanttoserve"}};
}

// The name of the dynamic property that installWheelFilters sets and CategoryEditMouseWheel reads.
const char *const RecordPagesWheelMark = "xpWheelConsumed";
} // namespace

// --- building -----------------------------------------------------------------------

void TxpApplicantEditForm::buildRecordPages(QFormLayout *Main, QFormLayout *Enter, QWidget *SuitabilityLeft)
{
    // Both form layouts must already sit on a widget, because parentWidget() supplies the parent
    // for the controls created below.
    QWidget *main = Main->parentWidget();
    // Fills the member passed by reference and also returns it, so that a call can be nested
    // directly in addWidget. The field receives "1" when ticked and "0" when not.
    auto check = [this](QWidget *Parent, TcxDBCheckBox *&Box, const char *Name, const char *Field,
                        const QString &Caption) {
        Box = new TcxDBCheckBox(Parent);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setText(Caption);
        Box->SetValueChecked(QStringLiteral("1"));
        Box->SetValueUnchecked(QStringLiteral("0"));
        Box->SetDataSource(DataSource);
        Box->SetDataField(QString::fromLatin1(Field));
        return Box;
    };
    // Creates a list bound to a numeric field through TxpDBIndexCombobox, so the order of Items
    // defines the stored numbers, starting at 0.
    auto indexList = [this](QWidget *Parent, TxpDBIndexCombobox *&List, const char *Name, const char *Field,
                            const QStringList &Items) {
        List = new TxpDBIndexCombobox(Parent);
        List->setObjectName(QString::fromLatin1(Name));
        List->setStyle(TComboBoxStyle::csDropDownList);
        List->addItems(Items);
        List->SetDataSource(DataSource);
        List->SetDataField(QString::fromLatin1(Field));
        // The list stays disabled until its check box is ticked; the toggled handlers connected
        // below switch it.
        List->setEnabled(false);
        // Lets recordPagesEventFilter see the key presses of this list and drop the typed
        // characters.
        List->installEventFilter(this);
        return List;
    };
    auto lookup = [this](QWidget *Parent, const char *Name, const char *Field, TqdmQuery *Query) {
        auto *l = new TcxDBLookupComboBox(Parent);
        l->setObjectName(QString::fromLatin1(Name));
        l->SetDataSource(DataSource);
        l->SetDataField(QString::fromLatin1(Field));
        // The query is only attached here, not opened. The data source is owned by the form and
        // goes with it.
        auto *source = new TDataSource(this);
        source->SetDataSet(Query);
        l->SetLookupSource(source);
        l->setKeyField(QStringLiteral("id"));
        l->setListField(QStringLiteral("name"));
        return l;
    };
    // Creates a list that is not bound to the data. LoadSocialProfile fills its choice from the
    // row and SaveSocialProfile writes it back.
    auto list = [](QWidget *Parent, TcxComboBox *&Box, const char *Name, const QStringList &Items) {
        Box = new TcxComboBox(Parent);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setStyle(TComboBoxStyle::csDropDownList);
        Box->loaded();
        Box->addItems(Items);
        // A QComboBox selects its first item as soon as items are added. Without this reset an
        // untouched list would be saved as code 1 instead of 0.
        Box->setCurrentIndex(-1);
        return Box;
    };

    // The documents handed in.
    {
        auto *box = new QGroupBox(QStringLiteral("Наличие документов:"), main);
        box->setObjectName(QStringLiteral("gbDocuments"));
        auto *grid = new QGridLayout(box);
        grid->addWidget(check(box, cbPassport, "cbPassport", "doc_passport", QStringLiteral("Паспорт")), 0, 0);
        grid->addWidget(check(box, cbCertificate, "cbCertificate", "doc_certificate", QStringLiteral("Аттестат")), 1, 0);
        grid->addWidget(check(box, cbPrivBuss, "cbPrivBuss", "doc_privbuss", QStringLiteral("Личное дело")), 2, 0);
        grid->addWidget(indexList(box, comboPrivBuss, "comboPrivBuss", "valuePrivBuss",
                                  {QStringLiteral("бумажное"), QStringLiteral("электронное")}),
                        2, 1);
        grid->addWidget(check(box, cbKPPO, "cbKPPO", "doc_kppo", QStringLiteral("Карта КППО")), 3, 0);
        grid->addWidget(check(box, cbMedCard, "cbMedCard", "doc_medical", QStringLiteral("Медицинская карта")), 4, 0);
        grid->addWidget(check(box, cbSSGT, "cbSSGT", "doc_ssgt", QStringLiteral("Справка о допуске к ССГТ")), 5, 0);
        grid->addWidget(indexList(box, comboSSGT, "comboSSGT", "valueSSGT",
                                  {QStringLiteral("нет допуска"), QStringLiteral("третья форма"),
                                   QStringLiteral("вторая форма"), QStringLiteral("первая форма")}),
                        5, 1);
        grid->addWidget(check(box, cbMVD, "cbMVD", "doc_mvd", QStringLiteral("Справка из МВД")), 6, 0);
        grid->addWidget(check(box, cbCriminal, "cbCriminal", "doc_criminal",
                              QStringLiteral("Наличие факта привлечения к ответственности")),
                        7, 0, 1, 2);
        Main->addRow(box);
        // clicked comes only from the user, so loading a row cannot clear a stored value. The
        // toggled signal below also fires when the tick is set from code, which keeps the list's
        // enabled state in step with the row.
        connect(cbPrivBuss, &QCheckBox::clicked, this,
                [this] { Guard(QStringLiteral("cbPrivBussClick"), [this] { cbPrivBussClick(); }); });
        connect(cbSSGT, &QCheckBox::clicked, this,
                [this] { Guard(QStringLiteral("cbSSGTClick"), [this] { cbSSGTClick(); }); });
        connect(cbPrivBuss, &QCheckBox::toggled, this, [this] {
            Guard(QStringLiteral("cbPrivBusscxCheckBoxPropertiesEditValueChanged"),
                  [this] { cbPrivBusscxCheckBoxPropertiesEditValueChanged(); });
        });
        connect(cbSSGT, &QCheckBox::toggled, this, [this] {
            Guard(QStringLiteral("cbSSGTcxCheckBoxPropertiesEditValueChanged"),
                  [this] { cbSSGTcxCheckBoxPropertiesEditValueChanged(); });
        });
    }
    // The photo offers all its commands.
    Photo->setVisibleButtons(TVisibleButtons{TVisibleButtonsKind::btnCut, TVisibleButtonsKind::btnCopy,
                                             TVisibleButtonsKind::btnPast, TVisibleButtonsKind::btnDel,
                                             TVisibleButtonsKind::btnLoad, TVisibleButtonsKind::btnSave});

    // The course of admission.
    QWidget *enter = Enter->parentWidget();
    edtReasonNotArrived = lookup(enter, "edtReasonNotArrived", "reason_for_not_arriving", qryCauseFailureEmpty.get());
    Enter->addRow(QStringLiteral("Причина неприбытия"), edtReasonNotArrived);
    check(enter, cbAllowedToSurrend, "cbAllowedToSurrend", "allowed_to_surrender", QStringLiteral("Допущен к сдаче"));
    Enter->addRow(QString(), cbAllowedToSurrend);
    // edtGroundsRefusal is only placed here, not created, so it has to exist before this method is
    // called.
    Enter->addRow(QStringLiteral("Причина отказа в допуске"), edtGroundsRefusal);
    check(enter, cbIncCompList, "cbIncCompList", "included_in_competition_list",
          QStringLiteral("Включен в конкурсный список"));
    Enter->addRow(QString(), cbIncCompList);
    check(enter, cbTestReady, "cbTestReady", "testready", QStringLiteral("Готов к поступлению"));
    Enter->addRow(QString(), cbTestReady);
    for (TcxDBCheckBox *b : {cbAllowedToSurrend, cbIncCompList})
        connect(b, &QCheckBox::toggled, this,
                [this] { Guard(QStringLiteral("cbAllowedToSurrendClick"), [this] { UpdateAdmissionControls(); }); });

    // The social profile above the medical notes.
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Уровень образования"),
                     list(tsSocial, cbSchoolLevel, "cbSchoolLevel", ApplicantSocialItems(QStringLiteral("i_school_level"))));
        form->addRow(QStringLiteral("Дополнительно по составу семьи"),
                     list(tsSocial, cbFamilyExt, "cbFamilyExt", ApplicantSocialItems(QStringLiteral("i_family_ext"))));
        form->addRow(QStringLiteral("Семейное положение "),
                     list(tsSocial, cbFamilyStatus, "cbFamilyStatus",
                          ApplicantSocialItems(QStringLiteral("i_familystatus"))));
        // Unlike its neighbours, this list is bound to the data source directly, so
        // LoadSocialProfile and SaveSocialProfile leave it alone.
        edHasChildren = new TcxDBCombobox(tsSocial);
        edHasChildren->setObjectName(QStringLiteral("edHasChildren"));
        edHasChildren->setStyle(TComboBoxStyle::csDropDownList);
        for (int i = 0; i <= 20; ++i)
            edHasChildren->addItem(QString::number(i));
        edHasChildren->SetDataSource(DataSource);
        edHasChildren->SetDataField(QStringLiteral("haschildren"));
        form->addRow(QStringLiteral("Имеет детей "), edHasChildren);
        form->addRow(QStringLiteral("Род занятий до призыва"),
                     list(tsSocial, cbDidBefore, "cbDidBefore", ApplicantSocialItems(QStringLiteral("i_did_before"))));
        form->addRow(QStringLiteral("Асоциальное поведение"),
                     list(tsSocial, cbAsocial, "cbAsocial", ApplicantSocialItems(QStringLiteral("i_asocial"))));
        form->addRow(QStringLiteral("Отношение к религии"),
                     list(tsSocial, cbBeliever, "cbBeliever", ApplicantSocialItems(QStringLiteral("i_believer"))));
        // The caption is kept in a member because it has to be hidden and shown together with its
        // list.
        lblReligion = new QLabel(QStringLiteral("Вероисповедание"), tsSocial);
        lblReligion->setObjectName(QStringLiteral("lblReligion"));
        form->addRow(lblReligion, list(tsSocial, cbReligion, "cbReligion", ApplicantReligionItems()));
        // Both start hidden, which matches cbBeliever having no choice yet;
        // cbBelieverPropertiesChange shows them.
        lblReligion->setVisible(false);
        cbReligion->setVisible(false);
        form->addRow(QStringLiteral("Отношение к службе"),
                     list(tsSocial, cbWantToServe, "cbWantToServe", ApplicantSocialItems(QStringLiteral("i_wanttoserve"))));
        check(tsSocial, cbIsChecked, "cbIsChecked", "ischecked", QStringLiteral("Дело изучено"));
        form->addRow(QString(), cbIsChecked);
        // Index 0 puts the profile above what the page already holds. The page must already have a
        // QVBoxLayout for the form to be inserted.
        if (auto *v = qobject_cast<QVBoxLayout *>(tsSocial->layout()))
            v->insertLayout(0, form);
        // Connected only after the lists are filled and the religion controls exist, since the
        // handler touches lblReligion and cbReligion.
        connect(cbBeliever, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { Guard(QStringLiteral("cbBelieverPropertiesChange"), [this] { cbBelieverPropertiesChange(); }); });
    }

    // The scan viewer: the right half of "Профпригодность".
    {
        // Installs the layout on the page, so the page must not have one yet. The equal stretch
        // factors of 1 give the left part and the viewer the same share of the width.
        auto *page = new QHBoxLayout(tsSuitability);
        page->addWidget(SuitabilityLeft, 1);
        auto *right = new QVBoxLayout;
        auto *bar = new QHBoxLayout;
        auto button = [&](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
            B = new TAdvGlowButton(tsSuitability);
            B->setObjectName(QString::fromLatin1(Name));
            B->setText(Caption);
            B->setToolTip(Caption);
            // In a dialog, Enter could otherwise press one of these buttons, deletion included.
            B->setAutoDefault(false);
            // Disabled until ShowScan has decided which commands suit the scan on display.
            B->setEnabled(false);
            bar->addWidget(B);
        };
        button(btnScanPrev, "btnScanPrev", QStringLiteral("Предыдущий скан"));
        button(btnScanNext, "btnScanNext", QStringLiteral("Следующий скан"));
        button(btnScanDelete, "btnScanDelete", QStringLiteral("Удалить скан"));
        button(btnScanDownload, "btnScanDownload", QStringLiteral("Сохранить скан"));
        // No zoom steps are added here. FitScan takes the key of the selected item as a
        // percentage.
        cbScanSize = new TcxComboBox(tsSuitability);
        cbScanSize->setObjectName(QStringLiteral("cbScanSize"));
        cbScanSize->setStyle(TComboBoxStyle::csDropDownList);
        cbScanSize->loaded();
        bar->addWidget(cbScanSize);
        bar->addStretch(1);
        right->addLayout(bar);
        ScanScrollBox = new QScrollArea(tsSuitability);
        ScanScrollBox->setObjectName(QStringLiteral("ScanScrollBox"));
        // FitScan sets the size of the image itself. With a resizable widget the scroll area would
        // impose its own size and the zoom would be lost.
        ScanScrollBox->setWidgetResizable(false);
        imgScan = new TcxImage(ScanScrollBox);
        imgScan->setObjectName(QStringLiteral("imgScan"));
        imgScan->setStretch(true);
        imgScan->setProportional(true);
        // Tag holds the index of the shown scan in ScanFileList, and -1 stands for none. ScanIndex
        // reads it back.
        imgScan->setProperty("Tag", -1);
        ScanScrollBox->setWidget(imgScan);
        // A change of the box's size leads through recordPagesEventFilter to FitScan.
        ScanScrollBox->installEventFilter(this);
        right->addWidget(ScanScrollBox, 1);
        page->addLayout(right, 1);
        connect(btnScanPrev, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("btnScanPrevClick"), [this] { btnScanPrevClick(); }); });
        connect(btnScanNext, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("btnScanNextClick"), [this] { btnScanNextClick(); }); });
        connect(btnScanDelete, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("btnScanDeleteClick"), [this] { btnScanDeleteClick(); }); });
        connect(btnScanDownload, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("btnScanDownloadClick"), [this] { btnScanDownloadClick(); }); });
        connect(cbScanSize, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { Guard(QStringLiteral("cbScanSizePropertiesChange"), [this] { cbScanSizePropertiesChange(); }); });
    }
}

void TxpApplicantEditForm::installWheelFilters()
{
    // findChildren sees only the lists that exist at this moment, so this must run after the pages
    // are built. A list created later would still change its value under the wheel.
    QList<QObject *> consumers{PageControl, PageControl->tabBar()};
    for (QComboBox *c : findChildren<QComboBox *>())
        consumers << c;
    for (QObject *o : consumers) {
        o->setProperty(RecordPagesWheelMark, true);
        // comboPrivBuss and comboSSGT already have this filter. Qt moves a filter installed twice
        // instead of calling it twice, so repeating it does no harm.
        o->installEventFilter(this);
    }
    // Wheel events of a scroll area arrive at its viewport, not at the area itself, so the filter
    // has to sit there.
    for (QScrollArea *box : {MainScrollBox, ParentsScrollBox})
        box->viewport()->installEventFilter(this);
}

// Returning true swallows the event; false lets the watched object handle it as usual.
bool TxpApplicantEditForm::recordPagesEventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    // Arrow keys carry no text, so they pass and still move the selection. A letter carries text
    // and is dropped, which stops the list from jumping to an item by its first letter.
    case QEvent::KeyPress:
        // A document list's value is only chosen, never typed.
        if (Watched == comboPrivBuss || Watched == comboSSGT)
            return !static_cast<QKeyEvent *>(Event)->text().isEmpty();
        return false;
    case QEvent::Wheel: {
        // The scroll boxes are told apart by their viewports, the objects installWheelFilters
        // attached the filter to. Any other watched object falls through to
        // CategoryEditMouseWheel.
        for (QScrollArea *box : {MainScrollBox, ParentsScrollBox})
            if (box && Watched == box->viewport()) {
                const int delta = static_cast<QWheelEvent *>(Event)->angleDelta().y();
                // A negative delta means the wheel was turned towards the user: -120 moves the bar
                // 20 down. A delta of 0, as with purely horizontal scrolling, gives false and the
                // event passes on.
                return delta < 0 ? ScrollBoxMouseWheelDown(box) : delta > 0 && ScrollBoxMouseWheelUp(box);
            }
        return CategoryEditMouseWheel(Watched, Event);
    }
    case QEvent::Resize:
        if (Watched == ScanScrollBox)
            FitScan();
        // The resize is not swallowed, because the scroll area still has to lay out its own
        // viewport and bars.
        return false;
    default:
        return false;
    }
}

// Stops the wheel from changing a page or a list choice by accident. An object without the mark
// has an invalid property, which reads as false, and keeps its normal behaviour.
bool TxpApplicantEditForm::CategoryEditMouseWheel(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::Wheel || !Watched->property(RecordPagesWheelMark).toBool())
        return false;
    // Both steps are needed: returning true keeps the widget from acting, and accepting the event
    // keeps Qt from offering it to the parent widget.
    Event->accept();
    return true;
}

// Returns true only if the bar could still move, so at the bottom the event is left to its usual
// handling.
bool TxpApplicantEditForm::ScrollBoxMouseWheelDown(QScrollArea *Box)
{
    QScrollBar *bar = Box->verticalScrollBar();
    if (bar->value() >= bar->maximum())
        return false;
    // An overshoot needs no check, since the bar clamps the value: from 90 with a maximum of 100,
    // 110 becomes 100.
    bar->setValue(bar->value() + 20);
    return true;
}

// The mirror of ScrollBoxMouseWheelDown: at the minimum it returns false, and a step past it is
// clamped, so 10 goes to 0.
bool TxpApplicantEditForm::ScrollBoxMouseWheelUp(QScrollArea *Box)
{
    QScrollBar *bar = Box->verticalScrollBar();
    if (bar->value() <= bar->minimum())
        return false;
    bar->setValue(bar->value() - 20);
    return true;
}

// --- the handed-in marks -----------------------------------------------------------

void TxpApplicantEditForm::cbPrivBussClick()
{
    // Only removing the tick has an effect. The list is then disabled, and its old value would
    // otherwise remain in the row out of the user's reach.
    if (cbPrivBuss->isChecked())
        return;
    // The row has to be in edit mode before a field is changed; a row already being edited is not
    // put into it again.
    if (!isEditingRow())
        Table->Edit();
    Table->FieldByName(u"valuePrivBuss")->Clear();
}

void TxpApplicantEditForm::cbSSGTClick()
{
    if (cbSSGT->isChecked())
        return;
    if (!isEditingRow())
        Table->Edit();
    // Null, not 0, marks the missing value, because 0 is a real choice here: "нет допуска".
    Table->FieldByName(u"valueSSGT")->Clear();
}

void TxpApplicantEditForm::cbPrivBusscxCheckBoxPropertiesEditValueChanged()
{
    // Runs on each change of the tick, including one that comes from the data, so the list is also
    // right after moving to another row.
    comboPrivBuss->setEnabled(cbPrivBuss->isChecked());
}

void TxpApplicantEditForm::cbSSGTcxCheckBoxPropertiesEditValueChanged()
{
    comboSSGT->setEnabled(cbSSGT->isChecked());
}

// --- course of admission and social profile --------------------------------------------

void TxpApplicantEditForm::UpdateAdmissionControls()
{
    // A reason for refusal can be entered only while admission to the tests is not ticked.
    edtGroundsRefusal->setEnabled(!cbAllowedToSurrend->isChecked());
    // The state is compared by its displayed text, so renaming the entry "Новый" in stateEdit
    // would leave this field disabled for good.
    edtReasonNotArrived->setEnabled(stateEdit->currentText() == QStringLiteral("Новый"));
}

void TxpApplicantEditForm::LoadSocialProfile()
{
    for (const auto &[box, column] : recordPagesSocialLists(this)) {
        // Codes count from 1: in i_familystatus 3 selects index 2, "Состоит в незарегистрированном
        // браке". A code of 0 or one beyond the list leaves the box without a choice.
        const int code = rowInt(column);
        // Keeps cbBeliever from running its change handler in the middle of loading; the handler
        // is called once by hand at the end.
        const QSignalBlocker block(box);
        box->setCurrentIndex(code >= 1 && code <= box->count() ? code - 1 : -1);
    }
    cbReligion->setCurrentIndex(-1);
    const int religion = rowInt("i_religion");
    if (religion >= 1) {
        // A code past the end of the table gives an empty name, which matches no item.
        const QString name = religion <= ApplicantReligionTable().size() ? ApplicantReligionTable().at(religion - 1) : QString();
        // The last item, "другое", is the fallback when no name matches. Code 11 finds "Ислам" at
        // index 10, while code 99 ends up here.
        int found = cbReligion->count() - 1;
        for (int i = 0; i < cbReligion->count(); ++i)
            if (cbReligion->itemText(i).trimmed() == name) {
                found = i;
                break;
            }
        cbReligion->setCurrentIndex(found);
    }
    // The signals were blocked above, so the religion controls must be brought in line with the
    // loaded choice explicitly.
    cbBelieverPropertiesChange();
    ShowState();
}

// Writes the unbound controls into the row's fields. It does not start editing by itself, so the
// row must already be in edit mode.
void TxpApplicantEditForm::SaveSocialProfile()
{
    for (const auto &[box, column] : recordPagesSocialLists(this))
        Table->FieldByName(QString::fromLatin1(column))->SetAsInteger(box->currentIndex() + 1);
    // The reverse of the lookup in LoadSocialProfile: the indented "  Суннизм" is trimmed, found
    // at index 13 and stored as 14. No choice gives 0, and so would a text missing from the table,
    // since indexOf returns -1.
    const int religion =
        cbReligion->currentIndex() < 0 ? 0 : int(ApplicantReligionTable().indexOf(cbReligion->currentText().trimmed())) + 1;
    Table->FieldByName(u"i_religion")->SetAsInteger(religion);
    // The state is stored as the zero-based position, without the shift by one used for the
    // profile codes above.
    Table->FieldByName(u"state")->SetAsInteger(stateEdit->currentIndex());
}

void TxpApplicantEditForm::cbBelieverPropertiesChange()
{
    // Changes can still be signalled while the form is closing, and the controls should not be
    // touched then.
    if (Closing)
        return;
    // Index 0 is "считает себя верующим". Any other answer, or none, hides the religion controls
    // but does not reset the religion chosen there.
    const bool believer = cbBeliever->currentIndex() == 0;
    lblReligion->setVisible(believer);
    cbReligion->setVisible(believer);
}

void TxpApplicantEditForm::FillCommissariats()
{
    const TField *subject = Table->FieldByName(u"subject");
    // Without a subject the list keeps what it had; the query is not reopened.
    if (subject->IsNull())
        return;
    const int key = subject->AsInteger();
    // A key below 1 lists all commissariats. A key such as 77 lists those of region 77 together
    // with those that have no region.
    openLookup(*qryCommissariat,
               key < 1 ? QStringLiteral("select mcid, name::varchar(254) from militarycommissariat order by name")
                       : xp::format(QStringLiteral("select mcid, name::varchar(254) from militarycommissariat where "
                                                   "region=%d or region is null order by name"),
                                    {key}));
}

// --- scans -------------------------------------------------------------------------

QString TxpApplicantEditForm::ScanFolder(int Key)
{
    // The closing slash lets callers append the file name directly: key 42 gives
    // "xp_applicant/42/".
    return xp::format(QStringLiteral("xp_applicant/%d/"), {Key});
}

int TxpApplicantEditForm::ScanIndex() const
{
    const QVariant tag = imgScan->property("Tag");
    return tag.isValid() ? tag.toInt() : -1;
}

// Reads the applicant's file names anew and shows the scan named FileName. A key of 0 or less
// leaves the list empty without asking the server.
void TxpApplicantEditForm::LoadScans(int Key, const QString &FileName)
{
    ScanFileList->clear();
    if (Key > 0) {
        TStringList listing;
        dataModule().qdmConnection()->GetDirectoryListing(ScanFolder(Key), listing);
        for (int i = 0; i < listing.Count(); ++i)
            ScanFileList->append(listing.Strings(i));
    }
    // An empty or unknown name falls back to index 0, the first scan. If there are no scans,
    // ShowScan rejects that index and shows nothing.
    const int found = FileName.isEmpty() ? -1 : int(ScanFileList->indexOf(FileName));
    ShowScan(Key, found >= 0 ? found : 0);
}

void TxpApplicantEditForm::ShowScan(int Key, int Index)
{
    // The old picture and its index are dropped before the download, so a failed transfer cannot
    // leave the previous scan on display as if it were the requested one.
    imgScan->setPicture(QImage());
    imgScan->setProperty("Tag", -1);
    // Callers rely on this check: LoadScans passes 0 for an empty list, and btnScanDeleteClick
    // passes -1 after the last scan is gone.
    if (Key > 0 && Index >= 0 && Index < ScanFileList->size()) {
        TMemoryStream stream;
        dataModule().DownloadFileToStream(ScanFolder(Key) + ScanFileList->at(Index), stream,
                                          &TxpFindIndicatorForm::IndicatorProgress);
        QImage picture;
        // Data that is not a readable JPEG leaves the picture empty. The index is still set, so
        // the user can move on to the other scans, while deletion and saving stay disabled.
        picture.loadFromData(stream.Bytes(), "JPEG");
        imgScan->setPicture(picture);
        imgScan->setProperty("Tag", Index);
    }
    const int shown = ScanIndex();
    btnScanPrev->setEnabled(shown > 0);
    // With three scans, index 0 allows only the next one, index 1 both directions and index 2 only
    // the previous one.
    btnScanNext->setEnabled(shown >= 0 && shown < ScanFileList->size() - 1);
    btnScanDelete->setEnabled(!Table->ReadOnly && shown >= 0 && imgScan->HasPicture());
    // Saving follows the same condition as deletion, so a read-only table disables both.
    btnScanDownload->setEnabled(btnScanDelete->isEnabled());
    FitScan();
}

void TxpApplicantEditForm::FitScan()
{
    ScanScrollBox->horizontalScrollBar()->setValue(0);
    ScanScrollBox->verticalScrollBar()->setValue(0);
    int width = 0, height = 0;
    if (imgScan->HasPicture()) {
        // The key is a percentage. With a key of 0 both sides become 0 and the image simply takes
        // the size of the viewport.
        const int zoom = int(GetSelectedKey(cbScanSize, 0));
        width = imgScan->Picture().width() * zoom / 100;
        height = imgScan->Picture().height() * zoom / 100;
    }
    const QSize area = ScanScrollBox->viewport()->size();
    // The image never gets smaller than the visible area. A 1000 by 1400 picture at 50 percent
    // needs 500 by 700; in a 600 by 400 viewport the widget becomes 600 by 700 and scrolls only
    // vertically.
    imgScan->resize(std::max(width, area.width()), std::max(height, area.height()));
}

void TxpApplicantEditForm::cbScanSizePropertiesChange()
{
    if (!Closing)
        FitScan();
}

void TxpApplicantEditForm::btnScanPrevClick()
{
    // Does nothing on the first scan (0) or with no scan (-1).
    if (ScanIndex() > 0)
        ShowScan(int(xp::varToInt64(ID)), ScanIndex() - 1);
}

void TxpApplicantEditForm::btnScanNextClick()
{
    if (ScanIndex() < ScanFileList->size() - 1)
        ShowScan(int(xp::varToInt64(ID)), ScanIndex() + 1);
}

void TxpApplicantEditForm::btnScanDeleteClick()
{
    int index = ScanIndex();
    if (index < 0 || !ConfirmYesNo(QStringLiteral("Удалить скан ведомости?")))
        return;
    const int key = int(xp::varToInt64(ID));
    // The name is needed for the path, so the file is removed from the server before its entry
    // leaves the list.
    dataModule().qdmConnection()->RemoveFile(ScanFolder(key) + ScanFileList->at(index));
    ScanFileList->removeAt(index);
    // The index now points at the scan that followed the deleted one. After deleting the last of
    // three, index 2 becomes 1; after deleting the only scan it becomes -1 and the viewer is
    // emptied.
    if (index >= ScanFileList->size())
        index = int(ScanFileList->size()) - 1;
    ShowScan(key, index);
}

void TxpApplicantEditForm::btnScanDownloadClick()
{
    if (ScanIndex() < 0)
        return;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the user types a name without an extension.
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    // Qt separates the patterns of one filter by blanks, not commas.
    dialog.setNameFilters(xp::filterToNameFilters(QString(ApplicantScanFilter).replace(QLatin1Char(','), QLatin1Char(';'))));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    // The format is fixed to JPEG whatever extension was typed. The shown picture is encoded anew,
    // so the file is not a byte copy of the one on the server.
    QImageWriter writer(file, "jpg");
    if (!writer.write(imgScan->Picture()))
        ShowErrorReport(QStringLiteral("Невозможно сохранить файл \"") + file + QStringLiteral("\".\r\n") +
                        writer.errorString());
}
