#pragma once
// The Preferences dialog: what the viewers show (timecodes, tempo, black and
// white), the three degree options of line labels, and the folder that holds
// the data bundle.
//
// Changes apply as they are made: each one is written to the user defaults,
// synchronised, and announced with preferenceChanged() and the notification
// kPreferencesDidChangeNotification (user info "Key" and "Value") so that
// viewers and menus can refresh.
//
// The bundle folder is read once at launch, so a new folder takes effect at
// the next launch. Choosing one only stores its path: the library in use is
// never moved, copied or deleted.
//
// Threads: main thread only.

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace movara {

class AlertPresenter;

class NotificationCenter;
class UserDefaults;

class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kPreferencesDidChangeNotification =
        QStringLiteral("PreferencesDidChangeNotification");
    static inline const QString kKeyUserInfoKey = QStringLiteral("Key");
    static inline const QString kValueUserInfoKey = QStringLiteral("Value");

    // `currentBundlePath` is the data bundle in use now (shown for reference;
    // empty when unknown). Changes are stored in `defaults` and announced
    // through `center`; refusals are alerts through `alerts`.
    PreferencesDialog(const QString &currentBundlePath, UserDefaults &defaults,
                      NotificationCenter &center, AlertPresenter &alerts,
                      QWidget *parent = nullptr);

    // The boolean preferences the dialog switches, in the order shown.
    static QStringList booleanKeys();
    QCheckBox *checkBoxForKey(const QString &key) const { return m_boxes.value(key); }

    // Asks for a folder; tests replace it. Answers an empty string on cancel.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Stores a new folder for the bundle after checking it: an absolute path
    // to an existing, writable folder outside the bundle in use. A folder
    // that is itself a data bundle stands for the folder holding it. Answers
    // false (showing why, storing nothing) when the folder cannot be used.
    bool chooseBundleFolder(const QString &folder);
    // Forgets the chosen folder: the default (the Videos folder) applies at
    // the next launch.
    void useDefaultBundleFolder();
    // The folder the bundle will be looked for at the next launch.
    QString bundleFolder() const;

    QPushButton *chooseFolderButton() const { return m_chooseButton; }
    QPushButton *defaultFolderButton() const { return m_defaultButton; }
    QLabel *bundleFolderLabel() const { return m_folderLabel; }

    // Re-reads every value from the defaults (e.g. after a menu changed one).
    void refresh();

signals:
    void preferenceChanged(const QString &key);

private:
    void store(const QString &key, const QVariant &value);
    void browseForBundleFolder();
    void showMessage(const QString &message);

    UserDefaults &m_defaults;
    NotificationCenter &m_center;
    QString m_currentBundlePath;
    QHash<QString, QCheckBox *> m_boxes;
    QLabel *m_folderLabel = nullptr;
    QLabel *m_nextLaunchNote = nullptr;
    QPushButton *m_chooseButton = nullptr;
    QPushButton *m_defaultButton = nullptr;
    FolderChooser m_chooseFolder;
    AlertPresenter &m_alerts;
};

} // namespace movara
