// The persistent manager that names its files by path.
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Objects/BaseObject.h"

PathNamePersistentManager::PathNamePersistentManager(int cachedBlocksPerFile)
    : PersistentManager(cachedBlocksPerFile)
{
}

PathNamePersistentManager::~PathNamePersistentManager()
{
}

// Looks a file up by its lower-cased path, so spellings that differ only in case share one index.
// An unknown path gives -1 unless create is set.
int PathNamePersistentManager::InsertPathName(const core::string& path, bool create)
{
    Mutex::AutoLock lock(m_Mutex);
    const core::string lowered = ToLowerCopy(path);
    PathToIndex::iterator found = m_PathToIndex.find(lowered);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The new index is the list's old size, so the map, the list and the file slots must be
    // extended together under the lock.
    const int index = (int)m_IndexToPath.size();
    m_PathToIndex.insert(std::make_pair(lowered, index));
    // Keeps the first spelling with its case, which PathIDToPathName returns.
    m_IndexToPath.push_back(path);
    AddFileSlot();
    return index;
}

int PathNamePersistentManager::InsertFileIdentifier(const FileIdentifier& identifier, bool create)
{
    return InsertPathName(identifier.pathName, create);
}

core::string PathNamePersistentManager::PathIDToPathName(int serializedFileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    if (serializedFileIndex < 0 || (size_t)serializedFileIndex >= m_IndexToPath.size())
        return core::string();
    return m_IndexToPath[serializedFileIndex];
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifier(int serializedFileIndex)
{
    FileIdentifier identifier;
    // An index out of range gives an empty path name.
    identifier.pathName = PathIDToPathName(serializedFileIndex);
    return identifier;
}
