/*
 * Holds the three search-category flags, their menu states and their storage as a three-element
 * list in the user defaults. Every construction path goes through the two-argument constructor or
 * the all-on default, and the constructor turns all-off into all-on. choose consults
 * isMenuItemEnabled first, so the menu can never switch off the last remaining category.
 */
#include "LibrarySearchCategories.h"

#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

#include <QVariantList>

namespace movara {

LibrarySearchCategories::LibrarySearchCategories(bool students, bool models, bool other)
    : m_students(students), m_models(models), m_other(other)
{
    // (false, false, false) becomes (true, true, true); any other combination is kept as given.
    if (!m_students && !m_models && !m_other)
        m_students = m_models = m_other = true;
}

LibrarySearchCategories LibrarySearchCategories::fromDefaults(const UserDefaults &defaults)
{
    const QVariantList stored = defaults.arrayForKey(defaults::kSelectedSearchFilter);
    // A missing element counts as on: a stored [false] gives students off and models and other on.
    const auto flag = [&stored](int index) {
        if (index >= stored.size())
            return true;
        const QVariant &v = stored.at(index);
        // QSettings may hand back "true"/"false" strings from its file.
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        // Any non-boolean value is judged by its trimmed, lower-cased text: " FALSE " and the
        // integer 0 read as off, while "no" or 2 read as on.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        return true;
    };
    return LibrarySearchCategories(flag(0), flag(1), flag(2));
}

void LibrarySearchCategories::storeInDefaults(UserDefaults &defaults) const
{
    // The order students, models, other matches the indexes 0, 1 and 2 that fromDefaults reads.
    defaults.setValue(defaults::kSelectedSearchFilter, QVariantList{m_students, m_models, m_other});
    defaults.synchronize();
}

bool LibrarySearchCategories::isMenuItemEnabled(int tag) const
{
    switch (tag) {
    case kAllTag:
        return !allOn();
    case kStudentsTag:
        // Disabled only when students is the sole category on, since toggling it would leave none;
        // with students alone on, tags 2 and 3 stay enabled because they can only switch a
        // category on.
        return !(m_students && !m_models && !m_other);
    case kModelsTag:
        return !(!m_students && m_models && !m_other);
    case kOtherTag:
        return !(!m_students && !m_models && m_other);
    default:
        // Unknown tags are disabled, so choose refuses them before reaching its switch.
        return false;
    }
}

bool LibrarySearchCategories::isMenuItemChecked(int tag) const
{
    switch (tag) {
    case kAllTag:
        return allOn();
    case kStudentsTag:
        return m_students;
    case kModelsTag:
        return m_models;
    case kOtherTag:
        return m_other;
    default:
        return false;
    }
}

bool LibrarySearchCategories::choose(int tag)
{
    if (!isMenuItemEnabled(tag))
        return false;
    // The snapshot lets the result be decided by comparison rather than tracked separately in each
    // case.
    const LibrarySearchCategories before = *this;
    switch (tag) {
    case kAllTag:
        m_students = m_models = m_other = true;
        break;
    case kStudentsTag:
        m_students = !m_students;
        break;
    case kModelsTag:
        m_models = !m_models;
        break;
    case kOtherTag:
        m_other = !m_other;
        break;
    default:
        break;
    }
    // An enabled tag always changes the state: "all" is enabled only when some flag is off, and a
    // toggle always flips a flag. So this answers false only for refused tags.
    return !(*this == before);
}

} // namespace movara
