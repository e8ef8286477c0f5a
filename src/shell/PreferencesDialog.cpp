/*
 * Builds the Preferences dialog and writes each change straight to the user defaults. A check box
 * is created for each boolean key and kept in a hash by that key. Toggling a box calls store(),
 * which synchronises, emits preferenceChanged and posts the change notification with the key and
 * its new value. The library folder is set through chooseBundleFolder(), which validates the path
 * before storing it; useDefaultBundleFolder() removes the stored value instead. refresh() re-reads
 * every value from the defaults and follows each folder change, so the label and the Use Default
 * button stay in step.
 */
#include "PreferencesDialog.h"

#include "platform/AlertPresenter.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "store/KLVAppWorkspace.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace movara {

namespace {

// Whether `path` is `folder` or lies inside it (both absolute, cleaned).
bool isSameOrInside(const QString &path, const QString &folder)
{
    // An empty folder is never a container. Without this check, "" plus "/" would make every
    // absolute path count as inside it.
    if (folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    // The added separator keeps a sibling with a shared prefix out: /a/Lib2 is not inside /a/Lib,
    // but /a/Lib and /a/Lib/x are.
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

QString canonicalOrClean(const QString &path)
{
    // canonicalFilePath resolves symlinks and answers empty for a path that does not exist; in
    // that case the cleaned path is compared instead.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(path) : c;
}

} // namespace

QStringList PreferencesDialog::booleanKeys()
{
    using namespace defaults;
    return {kShowTimecodesOnVideos, kShowTempoOnVideos,        kShowVideosInBlackAndWhite,
            kShowLineDegrees,       kShowDegreesToNearestAxis, kShowDegreeNegativeAmounts};
}

PreferencesDialog::PreferencesDialog(const QString &currentBundlePath, UserDefaults &defaults,
                                     NotificationCenter &center, AlertPresenter &alerts,
                                     QWidget *parent)
    : QDialog(parent), m_defaults(defaults), m_center(center),
      m_currentBundlePath(currentBundlePath), m_alerts(alerts)
{
    using namespace defaults;
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));

    auto *layout = new QVBoxLayout(this);
    // Each box's object name is its defaults key. The toggled handler captures the key by value,
    // so each box stores under its own key.
    auto addBox = [this](QVBoxLayout *into, const QString &key, const QString &text) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(key);
        into->addWidget(box);
        m_boxes.insert(key, box);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) { store(key, on); });
    };

    auto *viewers = new QGroupBox(tr("Viewers"), this);
    auto *viewersLayout = new QVBoxLayout(viewers);
    addBox(viewersLayout, kShowTimecodesOnVideos, tr("Show timecodes on the videos"));
    addBox(viewersLayout, kShowTempoOnVideos, tr("Show the tempo under the videos"));
    addBox(viewersLayout, kShowVideosInBlackAndWhite, tr("Show the videos in black and white"));
    layout->addWidget(viewers);

    auto *degrees = new QGroupBox(tr("Line degrees"), this);
    auto *degreesLayout = new QVBoxLayout(degrees);
    addBox(degreesLayout, kShowLineDegrees, tr("Show line degrees"));
    addBox(degreesLayout, kShowDegreesToNearestAxis, tr("Degrees to the nearest axis"));
    addBox(degreesLayout, kShowDegreeNegativeAmounts, tr("Show negative degrees"));
    layout->addWidget(degrees);

    auto *library = new QGroupBox(tr("Library folder"), this);
    auto *libraryLayout = new QVBoxLayout(library);
    m_folderLabel = new QLabel(library);
    m_folderLabel->setObjectName(QStringLiteral("bundleFolderLabel"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folderLabel->setWordWrap(true);
    libraryLayout->addWidget(m_folderLabel);
    auto *buttons = new QHBoxLayout;
    m_chooseButton = new QPushButton(tr("Choose…"), library);
    m_defaultButton = new QPushButton(tr("Use Default"), library);
    buttons->addWidget(m_chooseButton);
    buttons->addWidget(m_defaultButton);
    buttons->addStretch();
    libraryLayout->addLayout(buttons);
    m_nextLaunchNote = new QLabel(library);
    m_nextLaunchNote->setWordWrap(true);
    m_nextLaunchNote->setText(
        tr("A new folder takes effect the next time Movara starts: Movara then opens the "
           "library in that folder, or creates an empty one there. The library in use now is "
           "neither moved nor deleted; move it yourself if you want to keep using it."));
    libraryLayout->addWidget(m_nextLaunchNote);
    if (!m_currentBundlePath.isEmpty()) {
        auto *current = new QLabel(
            tr("Library in use now: %1").arg(QDir::toNativeSeparators(m_currentBundlePath)),
            library);
        current->setWordWrap(true);
        current->setTextInteractionFlags(Qt::TextSelectableByMouse);
        libraryLayout->addWidget(current);
    }
    layout->addWidget(library);

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_chooseButton, &QPushButton::clicked, this, &PreferencesDialog::browseForBundleFolder);
    connect(m_defaultButton, &QPushButton::clicked, this,
            &PreferencesDialog::useDefaultBundleFolder);

    // The default chooser is the native folder dialog; setFolderChooser replaces it, and an empty
    // answer counts as cancel.
    m_chooseFolder = [](QWidget *p, const QString &start) {
        return QFileDialog::getExistingDirectory(p, tr("Choose the Library Folder"), start);
    };
    setMinimumWidth(460);
    // Runs after the boxes are connected, which is why refresh blocks their signals while it sets
    // them.
    refresh();
}

void PreferencesDialog::refresh()
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // Blocking signals keeps setChecked from firing toggled, which would store the same value
        // back and post a change notification for every key.
        const QSignalBlocker block(it.value());
        it.value()->setChecked(m_defaults.boolForKey(it.key()));
    }
    m_folderLabel->setText(tr("Folder for the library at the next launch: %1")
                               .arg(QDir::toNativeSeparators(bundleFolder())));
    // Use Default is enabled only while a folder is stored; once the key is removed, the default
    // applies.
    m_defaultButton->setEnabled(m_defaults.hasStoredValue(defaults::kBundlePath));
}

QString PreferencesDialog::bundleFolder() const
{
    return m_defaults.stringForKey(defaults::kBundlePath);
}

void PreferencesDialog::store(const QString &key, const QVariant &value)
{
    // An invalid QVariant means remove the key. This is how useDefaultBundleFolder clears the
    // folder rather than storing an empty string.
    if (value.isValid())
        m_defaults.setValue(key, value);
    else
        m_defaults.removeObjectForKey(key);
    // Synchronised before the signal and notification go out, so the change is already written
    // when listeners react.
    m_defaults.synchronize();
    emit preferenceChanged(key);
    // The notification carries the value read back from the defaults. After a removal, it holds
    // whatever objectForKey answers for a missing key.
    m_center.post(kPreferencesDidChangeNotification, {},
                  {{kKeyUserInfoKey, key}, {kValueUserInfoKey, m_defaults.objectForKey(key)}});
}

void PreferencesDialog::showMessage(const QString &message)
{
    // The alert has a single OK button, so its answer index is not used.
    m_alerts.runModal({Alert::Warning, tr("Library Folder"), message, {tr("OK")}});
}

void PreferencesDialog::browseForBundleFolder()
{
    // The chooser starts at the folder stored now. Having no chooser behaves like a cancelled
    // dialog, and nothing is stored.
    const QString folder = m_chooseFolder ? m_chooseFolder(this, bundleFolder()) : QString();
    if (!folder.isEmpty())
        chooseBundleFolder(folder);
}

bool PreferencesDialog::chooseBundleFolder(const QString &chosen)
{
    QString folder = QDir::cleanPath(QDir::fromNativeSeparators(chosen));
    if (!QDir::isAbsolutePath(folder)) {
        showMessage(tr("The library folder must be given as a full path."));
        return false;
    }
    // Picking the data bundle itself means the folder that holds it.
    if (QFileInfo(folder).fileName() == KLVAppWorkspace::kBundleName)
        folder = QFileInfo(folder).absolutePath();
    // When the bundle itself was picked, folder now names its parent, and the checks below apply
    // to that parent.
    const QFileInfo info(folder);
    if (!info.isDir()) {
        showMessage(tr("The folder “%1” does not exist.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    if (!info.isWritable()) {
        showMessage(
            tr("Movara cannot write to the folder “%1”.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // Both paths are canonicalised when they exist, so a symlinked route into the current bundle
    // is still refused. This check runs only when the bundle in use is known.
    if (!m_currentBundlePath.isEmpty() &&
        isSameOrInside(canonicalOrClean(folder), canonicalOrClean(m_currentBundlePath))) {
        showMessage(tr("The library folder cannot lie inside the library itself."));
        return false;
    }
    // Stored with '/' separators. refresh then shows the folder with native separators and enables
    // Use Default.
    store(defaults::kBundlePath, folder);
    refresh();
    return true;
}

void PreferencesDialog::useDefaultBundleFolder()
{
    // Removing the key, rather than storing an empty one, makes hasStoredValue false, so refresh
    // disables the Use Default button.
    store(defaults::kBundlePath, QVariant());
    refresh();
}

} // namespace movara
