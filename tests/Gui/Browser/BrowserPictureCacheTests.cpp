/*
 * Checks when the picture cache requests, decodes, keeps and frees preview pictures, both from the
 * server and from files beside local simulations. A view repeats requestPictures for what it draws
 * and then calls process, which moves the loading on. The answer of getPicture has three states
 * that the tests tell apart: null while nothing is known, an empty value for a resource without
 * preview, and a filled value for a picture. A fake renderer counts decoded pictures and live
 * textures, which reveals double work and textures left behind.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Gui/Browser/BrowserPictureCache.h"

#include "BrowserServerTest.h"
#include "BrowserTestResources.h"
#include "FakeRenderingFacade.h"
#include "TestServer/BinaryReply.h"

namespace
{
    // The server's binary picture answer: the number of entries, then each id and picture with its length.
    std::string pictureReply(std::vector<std::pair<std::string, std::string>> const& pictures)
    {
        // For id "1" with "JPEG1" the reply holds the count 1, then the id with length 1 and the
        // picture with length 5.
        auto result = uint32LittleEndian(static_cast<uint32_t>(pictures.size()));
        for (auto const& [id, picture] : pictures) {
            result += lengthPrefixed(id) + lengthPrefixed(picture);
        }
        return result;
    }

    void writeFile(std::filesystem::path const& path, std::string const& content)
    {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the function returns. Binary mode keeps the bytes as they are.
        std::ofstream(path, std::ios::binary) << content;
    }

    class BrowserPictureCacheTest : public BrowserServerTest
    {
    protected:
        void SetUp() override
        {
            BrowserServerTest::SetUp();
            // The renderer is installed before the cache exists and, in TearDown, removed after
            // the cache is gone, so the cache has one for its whole life.
            RenderingFacade::setInstance(_rendering);
            _cache = _BrowserPictureCache::create();
        }
        void TearDown() override
        {
            _cache.reset();
            RenderingFacade::setInstance(nullptr);
            BrowserServerTest::TearDown();
        }

        // Frames of a view that draws these resources, until the condition holds (at most ten seconds).
        bool drawUntil(std::vector<NetworkResourceRawTO> const& shown, std::function<bool()> const& condition)
        {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline) {
                // The request is repeated in each round, as a view does while it is drawn, so this
                // also exercises requests for pictures that are already on their way.
                _cache->requestPictures(shown);
                _cache->process();
                if (condition()) {
                    return true;
                }
                // Leaves time for the server's answer instead of spinning. When the ten seconds
                // run out the result is false, which the tests turn into a failure.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return false;
        }

        // A quarter of a second of further frames, in which nothing more should be requested.
        void drawFurtherFrames(std::vector<NetworkResourceRawTO> const& shown)
        {
            for (int frame = 0; frame < 250; ++frame) {
                _cache->requestPictures(shown);
                _cache->process();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        bool allHaveEntries(std::vector<NetworkResourceRawTO> const& rawTOs) const
        {
            // A resource known to have no preview counts as well, since its entry is empty but not
            // null.
            return std::all_of(rawTOs.begin(), rawTOs.end(), [this](auto const& rawTO) { return _cache->getPicture(rawTO) != nullptr; });
        }

        std::vector<size_t> requestedBatchSizes() const
        {
            std::vector<size_t> result;
            for (auto const& request : _server.getRequests("/getsimulationpictures")) {
                auto ids = request.fields.find("simIds")->second;
                // Ids are separated by commas, so "0,1,2" has two commas and counts as three.
                result.emplace_back(std::count(ids.begin(), ids.end(), ',') + 1);
            }
            return result;
        }

        std::shared_ptr<FakeRenderingFacade> _rendering = std::make_shared<FakeRenderingFacade>();
        BrowserPictureCache _cache;
    };
}

TEST_F(BrowserPictureCacheTest, pageOfServerPicturesArrivesInBatchesOf32)
{
    std::vector<NetworkResourceRawTO> page;
    std::vector<std::pair<std::string, std::string>> pictures;
    for (int i = 0; i < 100; ++i) {
        auto id = std::to_string(i);
        page.emplace_back(makeResource(id, "sim" + id));
        // Two of the hundred get no preview, for different reasons: 5 has bytes that can't be
        // decoded, and 7 is left out of the reply.
        if (i == 5) {
            pictures.emplace_back(id, "not a picture");
        } else if (i != 7) {
            pictures.emplace_back(id, "JPEG" + id);
        }
    }
    // The same body answers all four batches, so each reply also carries pictures that its batch
    // did not ask for.
    _server.setReply("/getsimulationpictures", {.body = pictureReply(pictures)});

    _cache->requestPictures(page);
    EXPECT_EQ(nullptr, _cache->getPicture(page[0])) << "loading";
    ASSERT_TRUE(drawUntil(page, [&] { return allHaveEntries(page); }));
    // Goes on drawing after all entries are there, because a repeated request would show up only
    // now.
    drawFurtherFrames(page);

    EXPECT_EQ((std::vector<size_t>{32, 32, 32, 4}), requestedBatchSizes()) << "one batch at a time, none twice";
    ASSERT_TRUE(*_cache->getPicture(page[0]));
    EXPECT_EQ(600, (*_cache->getPicture(page[0]))->width);
    EXPECT_FALSE(*_cache->getPicture(page[5])) << "an undecodable picture: no preview";
    EXPECT_FALSE(*_cache->getPicture(page[7])) << "a picture the server does not have: no preview";
    // 100 resources less the undecodable one and the missing one. A higher number would mean that
    // pictures repeated in the replies were decoded again.
    EXPECT_EQ(98, _rendering->numDecodedPictures);
}

TEST_F(BrowserPictureCacheTest, failedBatchShowsNoPreviewAndIsNotRetried)
{
    // The body is a valid picture for id 1, so the absent preview and the zero decodes below must
    // come from the status 500.
    _server.setReply("/getsimulationpictures", {.status = 500, .body = pictureReply({{"1", "JPEG1"}})});
    std::vector<NetworkResourceRawTO> shown = {makeResource("1", "a"), makeResource("2", "b")};

    ASSERT_TRUE(drawUntil(shown, [&] { return allHaveEntries(shown); }));
    drawFurtherFrames(shown);

    EXPECT_FALSE(*_cache->getPicture(shown[0]));
    EXPECT_FALSE(*_cache->getPicture(shown[1]));
    EXPECT_EQ(1u, _server.getRequests("/getsimulationpictures").size());
    EXPECT_EQ(0, _rendering->numDecodedPictures);
}

TEST_F(BrowserPictureCacheTest, removedServerPictureIsFetchedAgain)
{
    _server.setReply("/getsimulationpictures", {.body = pictureReply({{"1", "JPEG1"}})});
    std::vector<NetworkResourceRawTO> shown = {makeResource("1", "a")};
    ASSERT_TRUE(drawUntil(shown, [&] { return allHaveEntries(shown); }));
    EXPECT_EQ(1u, _rendering->liveTextureIds.size());

    // Removing an id the cache doesn't hold must do no harm.
    _cache->removePicture("unknown");
    _cache->removePicture("1");
    EXPECT_TRUE(_rendering->liveTextureIds.empty()) << "the replaced picture's texture is freed";
    // Null and not an empty value: the resource counts as unknown again, which is why the next
    // request fetches it.
    EXPECT_EQ(nullptr, _cache->getPicture(shown[0]));

    ASSERT_TRUE(drawUntil(shown, [&] { return allHaveEntries(shown); }));
    EXPECT_EQ(2u, _server.getRequests("/getsimulationpictures").size());
}

TEST_F(BrowserPictureCacheTest, localPicturesLoadTwoPerFrameAndFollowTheirFiles)
{
    auto local = [&](std::string const& name, std::string const& timestamp) {
        // The id is the path of the .sim file, and the picture is the .jpg with the same name
        // beside it. The timestamp tells a simulation saved again from the one already known.
        auto result = makeResource((_folder / (name + ".sim")).string(), name, WorkspaceType_Local, "");
        result->timestamp = timestamp;
        return result;
    };
    writeFile(_folder / "a.jpg", "JPEGa");
    writeFile(_folder / "c.jpg", "JPEGc");
    auto a = local("a", "t1");
    auto b = local("b", "t1");
    auto c = local("c", "t1");

    // Names a twice in one call and all three again in the next, yet each may be queued just once.
    _cache->requestPictures({a, a, b, c});
    _cache->requestPictures({a, b, c});
    // Handles a and b. The missing file of b uses up one of the two places too, so c has to wait
    // for the next call.
    _cache->process();
    EXPECT_TRUE(_cache->getPicture(a) && *_cache->getPicture(a));
    EXPECT_TRUE(_cache->getPicture(b) && !*_cache->getPicture(b)) << "a file without picture: no preview";
    EXPECT_EQ(nullptr, _cache->getPicture(c)) << "two per frame";
    _cache->process();
    EXPECT_TRUE(_cache->getPicture(c) && *_cache->getPicture(c));
    // Nothing should be left to do here; a file queued twice would be decoded now and raise the
    // count above 2.
    _cache->process();
    EXPECT_EQ(2, _rendering->numDecodedPictures) << "each file queued once";

    writeFile(_folder / "b.jpg", "JPEGb");
    writeFile(_folder / "c.jpg", "JPEGc2");
    // Two writes in quick succession can get the same time on a coarse file system, so the time is
    // moved on by five seconds to make the change certain to be seen.
    std::filesystem::last_write_time(_folder / "c.jpg", std::filesystem::last_write_time(_folder / "c.jpg") + std::chrono::seconds(5));
    auto savedAgain = local("a", "t2");
    // All three entries are dropped, each for its own reason: a has a new timestamp though its
    // picture file is unchanged, b had no preview, and the picture file of c has a newer write
    // time.
    _cache->syncLocalPictures({savedAgain, b, c});
    EXPECT_EQ(nullptr, _cache->getPicture(b)) << "read again after the library changed";
    EXPECT_EQ(nullptr, _cache->getPicture(c)) << "the picture file was rewritten";
    EXPECT_TRUE(_rendering->liveTextureIds.empty()) << "the textures of a and c are freed";

    _cache->requestPictures({savedAgain, b, c});
    _cache->process();
    // At two per call, three files need a second call: a and b first, then c.
    _cache->process();
    EXPECT_TRUE(*_cache->getPicture(savedAgain));
    EXPECT_TRUE(*_cache->getPicture(b));
    EXPECT_TRUE(*_cache->getPicture(c));
    // One texture for each picture, so none of the old ones came back and none was created twice.
    EXPECT_EQ(3u, _rendering->liveTextureIds.size());
}
