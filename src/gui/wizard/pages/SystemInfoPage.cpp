// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/wizard/pages/SystemInfoPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "core/device/SystemConnector.h"
#include "core/device/SystemSettingsReader.h"
#include "core/job/RunContext.h"
#include "core/run/SystemFactsReader.h"
#include "core/util/TextUtil.h"
#include "gui/widgets/PageLabel.h"
#include "gui/wizard/WizardSheet.h"
#include "gui/wizard/pages/ConnectionPage.h"

namespace quillmarch {

namespace {

struct FactRow {
    const char* label;
    const char* file;
};

const FactRow kFactRows[SystemInfoPage::kRowCount] = {
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "System Name"), "sysname.dat"},
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "IP Address"), "ipaddress.dat"},
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "WAN Address"), "natoutside.dat"},
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "Interface"), "interface.dat"},
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "Serial Number"), "serialnumber.dat"},
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "Number 1"), "directorynum0_0_0.dat"},
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "Number 2"), "directorynum0_0_1.dat"},
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "ISDN Version"), ""},  // not shown
    {QT_TRANSLATE_NOOP("quillmarch::SystemInfoPage", "SW Version"), "systemsoftwareversion.dat"},
};
constexpr int kSystemNameRow = 0;
constexpr int kSoftwareVersionRow = 8;

bool IsFactCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
           c == '_' || c == ':';
}

}  // namespace

SystemInfoPage::SystemInfoPage(RunContext& app, QWidget* parent)
    : WizardPage(app, kTemplateId, 0, parent) {
    setObjectName(QStringLiteral("pageSystemInfo"));
    SetHeader(tr("The system found"), tr("Check that this is the system you mean to update."));
    m_heading = new PageLabel(this);
    m_heading->setObjectName(QStringLiteral("labelHeading"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("listFacts"));
    m_list->setAccessibleName(tr("System information"));
    m_list->setRootIsDecorated(false);
    m_list->setFixedSize(490, 200);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_clickNext = new QLabel(this);
    m_clickNext->setObjectName(QStringLiteral("labelClickNext"));
    Content()->addWidget(m_heading);
    Content()->addWidget(m_list);
    Content()->addWidget(m_clickNext);
    Content()->addStretch(1);
}

void SystemInfoPage::PageCreated() {
    m_heading->SetText(UiString(uitext::kChosenSystem));
    m_clickNext->setText(UiString(uitext::kClickNext));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QString(), tr("Current"), tr("Update")});
    // The version to install is shown whole: its column takes its width, the system's
    // current values the rest, and nothing scrolls sideways.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_files.clear();
    for (const auto& row : kFactRows) m_files.emplace_back(row.file);
    ReadSettings();
}

void SystemInfoPage::PageShown() {
    if (!Sheet()) return;
    FillList();
    EnableNext(true);
}

void SystemInfoPage::ReadSettings() {
    if (!Sheet()) return;
    auto texts = std::make_shared<SystemSettingsReader::SettingTexts>();
    RunContext& app = m_app;
    Sheet()->RunOnDevice(
        this, [&app, texts] { *texts = SystemSettingsReader(app).ReadSettings(); },
        [this, &app, texts] {
            if (Sheet()->CallAborted()) return;  // FillList's step takes the operator back
            SystemSettingsReader::ApplySettings(app.Job(), *texts);
            if (Sheet())
                Sheet()->SetSecureModeReported(SystemSettingsReader::SecureModeReported(*texts));
        });
}

void SystemInfoPage::FillList() {
    auto facts = std::make_shared<SystemSettingsReader::SFacts>();
    const std::vector<std::string> files = m_files;
    RunContext& app = m_app;
    Sheet()->RunOnDevice(
        this,
        [&app, files, facts] {
            *facts = SystemSettingsReader(app).ReadFacts(files);
            for (std::string& text : facts->texts) text = CleanFact(text);
        },
        [this, facts] { OnFactsRead(*facts); });
}

void SystemInfoPage::OnFactsRead(const SystemSettingsReader::SFacts& facts) {
    // A page of empty rows tells the operator nothing: back to the connection page, saying why.
    if (Sheet()->CallAborted()) {
        GoBackSaying(tr("Stopped: reading the system information was cancelled."));
        return;
    }
    if (!facts.anyRead) {
        QString reason = QString::fromStdString(facts.error);
        if (reason.isEmpty()) reason = tr("the system sent none of its files");
        GoBackSaying(tr("The system information could not be read: ") + reason);
        return;
    }
    ShowFacts(facts.texts);
}

void SystemInfoPage::GoBackSaying(const QString& message) {
    m_goBackMessage = message;
    if (Sheet()) Sheet()->ShowPreviousPage();
}

void SystemInfoPage::ShowFacts(const std::vector<std::string>& facts) {
    m_list->clear();
    // The version the pack's manifest names for this model; a pack without one cannot say.
    QString update = QString::fromStdString(SystemFactsReader::InstalledVersion(m_app));
    if (update.isEmpty() && m_app.m_pack.GetState() == ImagePack::State::kNoManifest)
        update = tr("not known (the image pack has no manifest)");
    for (size_t i = 0; i < m_files.size() && i < facts.size(); ++i) {
        if (m_files[i].empty()) continue;
        auto* row = new QTreeWidgetItem({tr(kFactRows[i].label)});
        m_list->insertTopLevelItem(std::min(static_cast<int>(i), m_list->topLevelItemCount()), row);
        row->setText(1, QString::fromStdString(facts[i]));
        if (static_cast<int>(i) == kSystemNameRow) m_app.Job().target.systemName = facts[i];
        if (static_cast<int>(i) == kSoftwareVersionRow && !update.isEmpty())
            row->setText(2, update);
    }
    const int type = m_app.Job().target.systemType;
    const QString model = type >= 0 && type < m_app.Catalogue().GetSize()
                              ? QString::fromStdString(m_app.Catalogue().GetAt(type).DisplayName())
                              : QString();
    m_list->insertTopLevelItem(std::min(1, m_list->topLevelItemCount()),
                               new QTreeWidgetItem({tr("Model"), model}));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void SystemInfoPage::BackClicked() {
    // The connection page is shown at once; it takes no input until the link is closed.
    m_files.clear();
    Disconnect(std::exchange(m_goBackMessage, QString()));
}

void SystemInfoPage::CancelClicked() {
    Disconnect(QString());
}

void SystemInfoPage::Disconnect(const QString& message) {
    if (!Sheet()) return;
    RunContext& app = m_app;
    Sheet()->RunOnDevice(
        this, [&app] { SystemConnector(app).Disconnect(); },
        [this, message] {
            auto* connection = qobject_cast<ConnectionPage*>(Sheet()->ActivePage());
            if (connection && !message.isEmpty()) connection->ShowStatus(message);
        });
}

std::string SystemInfoPage::CleanFact(const std::string& text) {
    std::string fact = text::Trim(text);
    for (char& c : fact) {
        if (!IsFactCharacter(c)) c = ' ';
    }
    return fact;
}

}  // namespace quillmarch
