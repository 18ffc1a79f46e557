// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/search_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/run_program.h"

using namespace glyphora;

namespace {

// Dictionary lookup is checked on real files in temporary directories: the name as given is tried
// first, then the same name appended to the directory in HZINPUTDIR. Each test builds its
// environment as an EnvBlock, passes it to open_dictionary, and turns the descriptor it gets into
// text, so that one string comparison tells both whether a file opened and which one. Relative
// names depend on the working directory, which the tests change on purpose.
std::string content_of(int fd) {
    if (fd < 0) return "<failed>";
    std::string s = read_whole_fd(fd);
    ::close(fd);
    return s;
}

struct EnvBlock {
    std::vector<std::string> entries;
    std::vector<const char*> ptrs;
    explicit EnvBlock(std::vector<std::string> e) : entries(std::move(e)) {
        // The pointers lead into the strings of entries, so entries must not change after this
        // loop; a copied block would still point into the block it came from.
        for (auto& s : entries) ptrs.push_back(s.c_str());
        ptrs.push_back(nullptr);
    }
    const char* const* get() const { return ptrs.data(); }
};

TEST(SearchPath, EnvValue) {
    // One name is longer and one shorter than the name sought, so a match on a prefix alone would
    // return "no". Of the two exact matches the first counts.
    EnvBlock env({"HZINPUTDIRX=no", "HZINPUTDI=no", "HZINPUTDIR=/d", "HZINPUTDIR=/later"});
    EXPECT_STREQ(env_value(env.get(), "HZINPUTDIR"), "/d");
    EXPECT_EQ(env_value(env.get(), "HOME"), nullptr);
    EXPECT_EQ(env_value(nullptr, "HOME"), nullptr);
}

TEST(SearchPath, NameFirstThenHzInputDir) {
    const std::string dir = temp_dir();
    const std::string other = temp_dir();
    write_file(dir + "/a.dic", "here");
    write_file(other + "/a.dic", "there");
    write_file(other + "/b.dic", "only there");
    ::mkdir((other + "/sub").c_str(), 0755);
    write_file(other + "/sub/c.dic", "nested");
    ::mkdir((dir + "/d.dic").c_str(), 0755);
    write_file(other + "/d.dic", "not a directory");

    const EnvBlock with({"HZINPUTDIR=" + other});
    const EnvBlock without({});
    const EnvBlock slash({"HZINPUTDIR=" + other + "/"});
    const struct {
        std::string name;
        const EnvBlock* env;
        std::string content;
    } cases[] = {
        {dir + "/a.dic", &with, "here"},     {"a.dic", &with, "there"},          {"b.dic", &with, "only there"},
        {"b.dic", &without, "<failed>"},     {"missing.dic", &with, "<failed>"}, {"sub/c.dic", &with, "nested"},
        {"/sub/c.dic", &with, "nested"},  // the name is appended even with a path of its own
        {"sub/c.dic", &slash, "nested"},  // "dir/" "/" "sub/c.dic": joined as they are
        {dir + "/d.dic", &with, "<failed>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(content_of(open_dictionary(c.name, c.env->get())), c.content) << c.name;
    }
    // A directory named by its path is not opened; the search goes on.
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    // Here d.dic is a directory in the working directory and a file in HZINPUTDIR; a.dic is a file
    // in both, and the nearer one wins.
    EXPECT_EQ(content_of(open_dictionary("d.dic", with.get())), "not a directory");
    EXPECT_EQ(content_of(open_dictionary("a.dic", with.get())), "here");
}

TEST(SearchPath, VeryLongHzInputDir) {
    const std::string dir = temp_dir();
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    // About 10 KB of nested directories, made one level at a time.
    const std::string part(200, 'd');
    std::string deep = dir;
    // A single mkdir of the whole path would exceed the system's path limit, so each step uses a
    // short relative name.
    while (deep.size() < 10000) {
        ASSERT_EQ(::mkdir(part.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(part.c_str()), 0);
        deep += "/" + part;
    }
    write_file("long.dic", "deep");
    // Back to the old directory, or long.dic would open by its bare name and HZINPUTDIR would not
    // be needed.
    ASSERT_EQ(::chdir(cwd), 0);

    const EnvBlock env({"HZINPUTDIR=" + deep});
    EXPECT_EQ(content_of(open_dictionary("long.dic", env.get())), "deep");
    EXPECT_EQ(content_of(open_dictionary("missing.dic", env.get())), "<failed>");
    const EnvBlock huge({"HZINPUTDIR=" + std::string(10000, 'x')});
    EXPECT_EQ(content_of(open_dictionary("long.dic", huge.get())), "<failed>");
}

}  // namespace
