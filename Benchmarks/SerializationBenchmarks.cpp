// Reading a serialized file of 100000 small objects from memory blocks into live objects,
// against creating the same objects from code and setting the same fields; and, for
// information, reading the same file from disk with its pages dropped from the page cache.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/SerializedFileWriter.h"

namespace
{
    // The class ID has to stay the same in three places: the registration in ItemFile, the create
    // calls and GetClassIDVirtual. The static_casts to BenchItem rely on the factory registered
    // under it.
    enum
    {
        kItemClassID = 1010,
        kItemCount = 100000
    };

    struct ItemVector3
    {
        float x = 0, y = 0, z = 0;
        static const char* GetTypeString() { return "Vector3f"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(x);
            TRANSFER(y);
            TRANSFER(z);
        }
    };

    // A small object of the usual shape: a name, a number, a position, a flag and a reference.
    class BenchItem : public Object
    {
    public:
        BenchItem(MemoryLabel label, CreationMode mode)
            : Object(label, mode) {}
        int GetClassIDVirtual() const override { return kItemClassID; }

        core::string m_Name;
        int32_t m_Value = 0;
        ItemVector3 m_Position;
        bool m_Enabled = false;
        PPtr<Object> m_Next;

        // One template serves writing, reading, reference remapping and type tree building, so the
        // order of these lines is the field order in the file. Moving a line changes the layout
        // for the writer and the reader together. Align comes after the flag so that the reference
        // behind it starts on an aligned position.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Name);
            TRANSFER(m_Value);
            TRANSFER(m_Position);
            TRANSFER(m_Enabled);
            transfer.Align();
            TRANSFER(m_Next);
        }
        // A virtual method can't be a template, so each transfer type gets its own override that
        // forwards to the same Transfer.
        void VirtualRedirectTransfer(BinaryWriteTransfer& transfer) override { Transfer(transfer); }
        void VirtualRedirectTransfer(BinaryReadTransfer& transfer) override { Transfer(transfer); }
        void VirtualRedirectTransfer(PPtrRemapTransfer& transfer) override { Transfer(transfer); }
        void VirtualRedirectTransfer(TypeTreeBuildTransfer& transfer) override { Transfer(transfer); }
    };

    // The persistent manager's part in a read: the file is file ID 0 and its object p has the
    // instance ID 2p.
    class FileOnlySource : public PersistentObjectSource
    {
    public:
        // Nothing is loaded through this source. ReadItems asks the SerializedFile for each object
        // itself, and the two conversions below are the part that does real work.
        Object* ReadObject(int) override { return nullptr; }
        Object* ReadObjectThreaded(int) override { return nullptr; }
        bool IsObjectAvailable(int) override { return false; }
        void MakeObjectUnpersistent(int, int) override {}
        // Instance ID 14 gives path ID 7. Zero and negative IDs give path ID 0, which the inverse
        // below turns back into instance ID 0.
        void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID) override
        {
            fileID = 0;
            pathID = instanceID > 0 ? instanceID / 2 : 0;
        }
        // Path ID 7 gives instance ID 14, the same 2p that ReadItems passes when it reads object
        // 7. A reference read from the file therefore names its target even before that target has
        // been read.
        int SerializedObjectIdentifierToInstanceID(int32_t fileID, int32_t pathID) override
        {
            return fileID == 0 && pathID > 0 ? 2 * pathID : 0;
        }
    };

    // The field values both sides produce, and the file that holds them in 102400-byte blocks.
    struct ItemFile
    {
        // The vectors are parallel: entry i belongs to the item with path ID i + 1.
        // ReadObjects_CreateFromCode sets its fields from them, and the memory block read is
        // checked against them.
        std::vector<core::string> names;
        std::vector<int32_t> values;
        std::vector<ItemVector3> positions;
        std::vector<int32_t> nextPathIDs;
        // Owned here and freed in the destructor. The same blocks are given to a new
        // SerializedFile in each iteration.
        std::vector<uint8_t*> blocks;
        size_t fileSize = 0;
        FileOnlySource source;

        // Made once per process (GetItemFile), so the classes register here.
        ItemFile()
        {
            // The built-in classes register and initialize before BenchItem is added with Object
            // as its base, and all of this comes before the first CreateObjectFromClassID for the
            // new ID.
            RegisterAllClasses();
            InitializeAllClasses();
            RegisterClassRTTI(kItemClassID, kClassID_Object, "BenchItem", (int)sizeof(BenchItem), &ProduceObject<BenchItem>, false);
            SetPersistentObjectSource(&source);
            std::vector<BenchItem*> items;
            SerializedFileWriter writer;
            for (int i = 0; i < kItemCount; i++)
            {
                char name[32];
                snprintf(name, sizeof(name), "Item%d", i);
                names.push_back(name);
                values.push_back(i * 7);
                ItemVector3 position;
                position.x = (float)i;
                position.y = (float)(i % 100);
                position.z = -(float)i;
                positions.push_back(position);
                // Item i has path ID i + 1, so its successor has i + 2: item 0 refers to path ID
                // 2, item 99998 to 100000, and the last item to 0, meaning no reference.
                nextPathIDs.push_back(i + 1 < kItemCount ? i + 2 : 0);

                BenchItem* item = static_cast<BenchItem*>(CreateObjectFromClassID(kItemClassID, 0, kMemBaseObject, kCreateObjectDefault));
                items.push_back(item);
                writer.AddObject(i + 1, *item);
            }
            // A second loop is needed because m_Next points to the following item, which doesn't
            // exist yet while the first loop runs. The fields must be filled before WriteToBuffer.
            for (int i = 0; i < kItemCount; i++)
            {
                BenchItem& item = *items[i];
                item.m_Name = names[i];
                item.m_Value = values[i];
                item.m_Position = positions[i];
                item.m_Enabled = (i & 1) != 0;
                item.m_Next = i + 1 < kItemCount ? items[i + 1] : nullptr;
            }
            dynamic_array<uint8_t> bytes(kMemSerialization);
            if (!writer.WriteToBuffer(bytes))
                fprintf(stderr, "The benchmark's serialized file could not be written.\n");
            // The items have to live until WriteToBuffer is done. After that the values remain in
            // the vectors and in the bytes.
            for (BenchItem* item : items)
                DestroySingleObject(item);

            fileSize = bytes.size();
            WriteDiskCopy(bytes);
            // Every block is allocated at full size, but the last one receives just the rest. With
            // 102400-byte blocks, a file of 250000 bytes would copy 102400, 102400 and 45200
            // bytes.
            for (size_t at = 0; at < fileSize; at += SerializedFile::kMemoryBlockCacheSize)
            {
                uint8_t* block = static_cast<uint8_t*>(DUROZ_MALLOC(kMemSerialization, SerializedFile::kMemoryBlockCacheSize));
                size_t size = fileSize - at < (size_t)SerializedFile::kMemoryBlockCacheSize ? fileSize - at : (size_t)SerializedFile::kMemoryBlockCacheSize;
                memcpy(block, bytes.data() + at, size);
                blocks.push_back(block);
            }
        }

        // The same bytes in a file of the temporary folder, for the cold read.
        std::string diskPath;
        // On success diskPath holds the file's path. On failure it stays empty, which
        // ReadObjects_ColdDiskFile takes as the sign to skip.
        void WriteDiskCopy(const dynamic_array<uint8_t>& bytes)
        {
            const char* folder = getenv("TMPDIR");
            // An unset or empty TMPDIR falls back to /tmp. The process ID in the name keeps
            // benchmark processes that run at the same time from overwriting each other's file.
            std::string path = std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/DurozBenchItems." + std::to_string((long)getpid());
            FILE* out = fopen(path.c_str(), "wb");
            if (out == nullptr)
                return;
            const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
            // fclose stands first in the condition so that the file is closed even after a short
            // write. Its result counts too, because buffered bytes may fail to reach the file
            // until then. An incomplete file is removed.
            if (fclose(out) == 0 && written)
                diskPath = path;
            else
                unlink(path.c_str());
        }

        // Runs at process exit, since the object is a function static. The source is unregistered
        // here because it is a member and is gone once this destructor ends.
        ~ItemFile()
        {
            if (!diskPath.empty())
                unlink(diskPath.c_str());
            for (uint8_t* block : blocks)
                DUROZ_FREE(kMemSerialization, block);
            SetPersistentObjectSource(nullptr);
        }
    };

    // Written once per process: both sides read its values.
    ItemFile& GetItemFile()
    {
        // The library may call a benchmark function several times to settle its iteration count.
        // The static keeps the 100000 objects from being written again on each call, and the
        // callers fetch it before their timed loop.
        static ItemFile file;
        return file;
    }

    // Every item of the file, in order.
    void ReadItems(SerializedFile& serialized, std::vector<Object*>& objects)
    {
        for (int i = 0; i < kItemCount; i++)
        {
            // Starts as null, so an item for which no object is returned leaves a null entry and
            // the later items keep their positions.
            Object* object = nullptr;
            serialized.ReadObject(i + 1, 2 * (i + 1), kCreateObjectDefault, true, &object);
            objects.push_back(object);
        }
    }

    // Has to run before the next iteration, which gives out the same instance IDs 2 to 200000
    // again. clear keeps the vector's capacity, so the reserve made before the loop still holds.
    void DestroyItems(std::vector<Object*>& objects)
    {
        for (Object* object : objects)
            DestroySingleObject(object);
        objects.clear();
    }

    void ReadObjects_MemoryBlocks(benchmark::State& state)
    {
        ItemFile& file = GetItemFile();
        std::vector<Object*> objects;
        objects.reserve(kItemCount);
        bool complete = true;
        for (auto _ : state)
        {
            // Declared inside the loop, so opening the file and closing it at the end of the
            // iteration are both timed along with the reads.
            SerializedFile serialized;
            if (!serialized.InitializeMemoryBlocks(file.blocks.data(), file.fileSize, 0, 0))
            {
                state.SkipWithError("the serialized file was refused");
                break;
            }
            ReadItems(serialized, objects);
            state.PauseTiming();
            const BenchItem* last = static_cast<const BenchItem*>(objects.back());
            // Looks at the last item, "Item99999" with the value 699993. The result is
            // accumulated, so a later good iteration can't hide an earlier bad one.
            complete = complete && last != nullptr && last->m_Name == file.names.back() && last->m_Value == file.values.back();
            DestroyItems(objects);
            state.ResumeTiming();
        }
        if (!complete)
            state.SkipWithError("the objects read differ from the objects written");
        state.SetItemsProcessed(state.iterations() * kItemCount);
    }


    // Drops the file's pages from the page cache and tells whether they are gone: the kernel
    // drops clean pages on request, but a file system may keep them (tmpfs always does).
    bool DropFromPageCache(const std::string& path, size_t size)
    {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        // POSIX_FADV_DONTNEED leaves dirty pages in the cache, so a freshly written file has to be
        // flushed first.
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        bool cold = false;
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED)
        {
            const long page = sysconf(_SC_PAGESIZE);
            // One entry per page, rounded up: 10000 bytes with 4096-byte pages need 3. Mapping the
            // file doesn't read it, so mincore reports what the cache held before.
            std::vector<unsigned char> resident((size + page - 1) / page);
            if (mincore(mapped, size, resident.data()) == 0)
            {
                size_t cached = 0;
                for (unsigned char r : resident)
                    cached += r & 1;
                // Fewer than a tenth of the pages may remain: of 1000 pages, 99 still count as
                // cold and 100 don't. A failed mapping or mincore call leaves the answer at false.
                cold = cached * 10 < resident.size();
            }
            munmap(mapped, size);
        }
        close(fd);
        return cold;
    }

    void ReadObjects_ColdDiskFile(benchmark::State& state)
    {
        ItemFile& file = GetItemFile();
        if (file.diskPath.empty())
        {
            state.SkipWithError("the temporary file could not be written");
            return;
        }
        std::vector<Object*> objects;
        objects.reserve(kItemCount);
        for (auto _ : state)
        {
            // The flush and the drop are kept out of the measured time and repeated per iteration,
            // because the reads before have filled the page cache again.
            state.PauseTiming();
            const bool cold = DropFromPageCache(file.diskPath, file.fileSize);
            state.ResumeTiming();
            if (!cold)
            {
                state.SkipWithError("this machine keeps the file in the page cache");
                break;
            }
            SerializedFile serialized;
            if (!serialized.InitializeRead(file.diskPath.c_str(), ResourceImageGroup(), 7168, 32, 0, 0))
            {
                state.SkipWithError("the serialized file was refused");
                break;
            }
            ReadItems(serialized, objects);
            state.PauseTiming();
            DestroyItems(objects);
            state.ResumeTiming();
        }
        // The wait for the disk is the point, and it takes no processor time.
        state.SetLabel("wall clock");
        state.SetItemsProcessed(state.iterations() * kItemCount);
    }

    void ReadObjects_CreateFromCode(benchmark::State& state)
    {
        ItemFile& file = GetItemFile();
        std::vector<Object*> objects;
        objects.reserve(kItemCount);
        for (auto _ : state)
        {
            for (int i = 0; i < kItemCount; i++)
            {
                // Uses the instance IDs that ReadItems gives to the same items, 2 for the first
                // and 200000 for the last.
                BenchItem* item = static_cast<BenchItem*>(CreateObjectFromClassID(kItemClassID, 2 * (i + 1), kMemBaseObject, kCreateObjectDefault));
                item->SetIsPersistent(true);
                const core::string& name = file.names[i];
                item->m_Name.assign(name.data(), name.size());
                item->m_Value = file.values[i];
                item->m_Position = file.positions[i];
                item->m_Enabled = (i & 1) != 0;
                // The reference is set by ID because the next item is created one step later. Item
                // 0 has next path ID 2 and so stores instance ID 4, which item 1 then receives.
                // The last item stores 0.
                item->m_Next.SetInstanceID(file.source.SerializedObjectIdentifierToInstanceID(0, file.nextPathIDs[i]));
                objects.push_back(item);
            }
            state.PauseTiming();
            DestroyItems(objects);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kItemCount);
    }
}

BENCHMARK(ReadObjects_MemoryBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadObjects_CreateFromCode)->Unit(benchmark::kMillisecond);
// UseRealTime makes the library base its iteration count and item rate on elapsed time instead of
// processor time.
BENCHMARK(ReadObjects_ColdDiskFile)->Unit(benchmark::kMillisecond)->UseRealTime();
