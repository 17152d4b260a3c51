#pragma once

#include "options.h"
#include "sample_data.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace devserver {

// The data server: reference lists and monthly breakdowns behind a bearer key.
class DataServer {
public:
    DataServer(const Options& options, httplib::Server& server);
    // Accepts a key from now on (activation issues one per device).
    void acceptKey(const std::string& key);

private:
    struct Reply {
        int status;
        std::string body;
    };

    template <typename Make>
    void addMonthRoute(httplib::Server& server, const std::string& path, Make make);
    template <typename Handler>
    void answer(const httplib::Request& req, httplib::Response& res, Handler handler);
    bool authorised(const httplib::Request& req);

    const Options& m_options;
    SampleData m_data;
    std::mutex m_mutex;
    std::set<std::string> m_keys;
    std::map<std::string, std::string> m_cache;
};

} // namespace devserver
