#include "sites/torznab/torznab_source.h"

#include <chrono>

#include "net/read_url.h"
#include "sites/magnet/search_magnet_page.h"
#include "sites/torznab/torznab_answer.h"
#include "util/code_page.h"

namespace fw {
namespace {

Text KeyPart(const TorznabDefinition& definition) {
    return definition.apiKey ? "&apikey=" + UrlEncode(*definition.apiKey, /*keepPlain=*/true) : Text();
}

// One request of a Torznab source, counted in the run's report. An <error> answer is the indexer's own
// word on what went wrong, so it is the failure the report keeps, whatever the HTTP status it came with.
TorznabSearchAnswer ReadSearchPage(const RunContext& run, int slot, const Text& address, int page) {
    run.reports.RecordRequestStart(slot);
    TransferOutcome outcome;
    const Bytes body = ReadUrl(address, outcome);
    TorznabSearchAnswer answer = outcome.Answered() && outcome.failure == TransferOutcome::Failure::None
                                     ? ReadTorznabSearch(body)
                                     : TorznabSearchAnswer{};
    if (answer.kind == TorznabSearchAnswer::Kind::Error) {
        run.reports.RecordFailure(slot, SiteFailure::ApiError, answer.errorCode);
    }
    run.reports.RecordRequest(slot, outcome);
    if (outcome.Complete() && answer.kind != TorznabSearchAnswer::Kind::Error) {
        run.reports.RecordPage(slot, page, static_cast<int>(answer.items.size()),
                               answer.kind == TorznabSearchAnswer::Kind::Items);
    }
    return answer;
}

}  // namespace

Text TorznabSearchAddress(const TorznabDefinition& definition, std::string_view keyword, int page) {
    Text address =
        definition.address + "?t=search&q=" + UrlEncode(keyword, /*keepPlain=*/true, /*toUtf8=*/true);
    if (!definition.categories.empty()) {
        address += "&cat=";
        for (std::size_t i = 0; i < definition.categories.size(); ++i) {
            address += (i == 0 ? "" : ",") + std::to_string(definition.categories[i]);
        }
    }
    const std::int64_t offset = static_cast<std::int64_t>(page - 1) * definition.pageSize;
    address += "&offset=" + std::to_string(offset) + "&limit=" + std::to_string(definition.pageSize);
    return address + KeyPart(definition);
}

Text TorznabCapsAddress(const TorznabDefinition& definition) {
    return definition.address + "?t=caps" + KeyPart(definition);
}

void SearchTorznabPage(SearchEngine& engine, const RunContext& run, const TorznabDefinition& definition,
                       const Text& label, int slot, int page) {
    if (!run.IsPastLastPage(slot, page)) {
        const TorznabSearchAnswer answer =
            ReadSearchPage(run, slot, TorznabSearchAddress(definition, run.keyword, page), page);
        if (answer.kind != TorznabSearchAnswer::Kind::Items || answer.itemCount < definition.pageSize) {
            run.EndSourceAt(slot, page);
        }
        for (const TorznabItem& item : answer.items) {
            ListAndReport(engine, run, slot, TorznabRow(item, label));
        }
    }
    engine.RefreshStatusSummary();
}

Text TorznabErrorMeaning(int code) {
    switch (code) {
        case 100:
            return Utf8ToGbk("API 密钥不对");
        case 101:
            return Utf8ToGbk("账户已停用");
        case 102:
            return Utf8ToGbk("没有权限");
        case 200:
        case 201:
            return Utf8ToGbk("请求的参数不对");
        case 202:
        case 203:
            return Utf8ToGbk("索引器不支持搜索");
        case 910:
            return Utf8ToGbk("接口已关闭");
        default:
            return {};
    }
}

ProbeResult ProbeTorznab(const TorznabDefinition& definition) {
    ProbeResult result;
    const auto start = std::chrono::steady_clock::now();
    auto finish = [&] {
        result.milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        return result;
    };
    auto failed = [&](const TransferOutcome& outcome) {
        result.failure = FailureOf(outcome);
        result.status = result.failure == SiteFailure::HttpStatus ? outcome.status : 0;
        if (result.failure == SiteFailure::HttpStatus && (outcome.status == 404 || outcome.status == 405)) {
            result.explanation = Utf8ToGbk("这个地址没有 Torznab 接口");
        }
        return finish();
    };

    TransferOutcome outcome;
    const TorznabCaps caps = ReadTorznabCaps(ReadUrl(TorznabCapsAddress(definition), outcome));
    if (caps.kind == TorznabCaps::Kind::Error) {
        result.failure = SiteFailure::ApiError;
        result.status = caps.errorCode;
        result.explanation = TorznabErrorMeaning(caps.errorCode);
        return finish();
    }
    if (!outcome.Complete() || outcome.status >= 400) {
        return failed(outcome);
    }
    if (caps.kind == TorznabCaps::Kind::Malformed) {
        result.failure = SiteFailure::NotResultPage;
        result.explanation = Utf8ToGbk("这个地址不是 Torznab 接口");
        return finish();
    }

    const TorznabSearchAnswer answer =
        ReadTorznabSearch(ReadUrl(TorznabSearchAddress(definition, ProbeKeyword(), 1), outcome));
    if (answer.kind == TorznabSearchAnswer::Kind::Error) {
        result.failure = SiteFailure::ApiError;
        result.status = answer.errorCode;
        result.explanation = TorznabErrorMeaning(answer.errorCode);
        return finish();
    }
    if (!outcome.Complete() || outcome.status >= 400) {
        return failed(outcome);
    }
    if (answer.kind == TorznabSearchAnswer::Kind::Malformed) {
        result.failure = SiteFailure::NotResultPage;
        result.explanation = Utf8ToGbk("搜索的回答不是 Torznab 格式");
        return finish();
    }
    result.results = static_cast<int>(answer.items.size());
    result.explanation = Utf8ToGbk(definition.apiKey ? "可以连接，密钥有效，" : "可以连接，") +
                         Utf8ToGbk(caps.offersMovies ? "提供电影分类" : "不提供电影分类（2000）");
    return finish();
}

}  // namespace fw
