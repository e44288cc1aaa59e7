#include "ResourceTreeBuilder.h"

#include <deque>
#include <functional>
#include <string_view>

#include "ResourceNameParts.h"

namespace
{
    constexpr uint32_t NoNode = UINT32_MAX;
    // A stop is noticed within a millisecond or so.
    constexpr size_t RowsBetweenStopChecks = 4096;

    // The tree as folders of items in the order of their first resource. A folder's rows are drawn directly after
    // it, so emitting the tree depth first gives the row sequence; every step looks only at a record's own folders,
    // which keeps building linear in the records. What the build keeps beside the rows is a few indices per item:
    // a folder's name is read from the record that made it, by its row and by the index of the folders, so that a
    // list of names with many levels costs little more than its rows.
    class ResourceTree
    {
    public:
        ResourceTree() { _nodes.emplace_back(); }

        void insert(NetworkResourceRawTO const& rawTO)
        {
            auto places = ResourceNameParts::locate(rawTO->resourceName);
            auto reactions = rawTO->getTotalReactions();
            uint32_t folder = 0;
            for (auto const& place : places.folders) {
                folder = findOrAddSubfolder(folder, rawTO, place);
                auto& folderTO = _nodes[folder].row->getFolder();
                ++folderTO.numLeafs;
                folderTO.numReactions += reactions;
            }
            addChild(folder, _NetworkResourceTreeTO::createLeaf(std::move(places.lastPart), _nodes[folder].row, rawTO));
        }

        // Empty when the build is asked to stop meanwhile.
        std::vector<NetworkResourceTreeTO> createRows(std::set<FolderPath> const& collapsedFolderPaths, std::stop_token const& stopToken) const
        {
            std::vector<NetworkResourceTreeTO> result;
            result.reserve(_nodes.size() - 1);
            std::vector<uint32_t> path = {_nodes[0].firstChild};  // the next item to emit at each depth
            FolderPath folderNames;                               // of the folders around the items at the end of the path
            while (!path.empty()) {
                if (result.size() % RowsBetweenStopChecks == 0 && stopToken.stop_requested()) {
                    return {};
                }
                auto index = path.back();
                if (index == NoNode) {
                    path.pop_back();
                    if (!folderNames.empty()) {
                        folderNames.pop_back();
                    }
                    continue;
                }
                auto const& node = _nodes[index];
                path.back() = node.nextSibling;
                node.row->hasLaterSibling = node.nextSibling != NoNode;
                result.emplace_back(node.row);
                if (node.row->isLeaf()) {
                    continue;
                }
                auto& folderTO = node.row->getFolder();
                if (!collapsedFolderPaths.empty()) {
                    folderNames.emplace_back(folderTO.getName());
                    folderTO.collapsed = collapsedFolderPaths.contains(folderNames);
                    if (folderTO.collapsed) {
                        folderNames.pop_back();
                    }
                }
                if (!folderTO.collapsed) {
                    path.emplace_back(node.firstChild);
                }
            }
            return result;
        }

    private:
        struct Node
        {
            NetworkResourceTreeTO row;  // none for the root
            uint32_t parent = NoNode;
            uint32_t firstChild = NoNode;
            uint32_t lastChild = NoNode;
            uint32_t nextSibling = NoNode;
        };

        uint32_t addChild(uint32_t parent, NetworkResourceTreeTO row)
        {
            auto index = static_cast<uint32_t>(_nodes.size());
            _nodes.emplace_back(Node{.row = std::move(row), .parent = parent});
            auto& parentNode = _nodes[parent];
            if (parentNode.lastChild == NoNode) {
                parentNode.firstChild = index;
            } else {
                _nodes[parentNode.lastChild].nextSibling = index;
            }
            parentNode.lastChild = index;
            return index;
        }

        std::string_view getFolderName(uint32_t index) const { return _nodes[index].row->getFolder().getName(); }

        static size_t hash(uint32_t parent, std::string_view name) { return std::hash<std::string_view>()(name) ^ (parent * 0x9e3779b97f4a7c15ull); }

        // The slot of the folder of this name in the parent, or the empty slot where it belongs.
        size_t findSlot(uint32_t parent, std::string_view name) const
        {
            auto mask = _folderSlots.size() - 1;
            for (auto slot = hash(parent, name) & mask;; slot = (slot + 1) & mask) {
                auto index = _folderSlots[slot];
                if (index == NoNode || (_nodes[index].parent == parent && getFolderName(index) == name)) {
                    return slot;
                }
            }
        }

        // Open addressing over node indices, at most half full.
        void growFolderSlots()
        {
            std::vector<uint32_t> slots;
            slots.swap(_folderSlots);
            _folderSlots.assign(std::max<size_t>(1024, slots.size() * 2), NoNode);
            for (auto index : slots) {
                if (index != NoNode) {
                    _folderSlots[findSlot(_nodes[index].parent, getFolderName(index))] = index;
                }
            }
        }

        // A new folder takes its name and type from the resource whose insertion creates it.
        uint32_t findOrAddSubfolder(uint32_t parent, NetworkResourceRawTO const& rawTO, ResourceNameParts::Place const& place)
        {
            if ((_numFolders + 1) * 2 > _folderSlots.size()) {
                growFolderSlots();
            }
            auto slot = findSlot(parent, std::string_view(rawTO->resourceName).substr(place.offset, place.length));
            if (_folderSlots[slot] != NoNode) {
                return _folderSlots[slot];
            }
            auto index = addChild(parent, _NetworkResourceTreeTO::createFolder(rawTO, place, _nodes[parent].row, rawTO->resourceType));
            _folderSlots[slot] = index;
            ++_numFolders;
            return index;
        }

        std::deque<Node> _nodes;  // [0] is the root; a deque grows without holding its old and new copy at once
        std::vector<uint32_t> _folderSlots;
        size_t _numFolders = 0;
    };
}

std::vector<NetworkResourceTreeTO>
ResourceTreeBuilder::build(std::vector<NetworkResourceRawTO> const& rawTOs, std::set<FolderPath> const& collapsedFolderPaths, ResourceTreeBuildControl* control)
{
    ResourceTree tree;
    for (auto const& rawTO : rawTOs) {
        if (control) {
            if (control->stopToken.stop_requested()) {
                return {};
            }
            ++control->numInsertedRecords;
        }
        tree.insert(rawTO);
    }
    return tree.createRows(collapsedFolderPaths, control ? control->stopToken : std::stop_token());
}
