#include "gui/release_notes.h"

namespace fw::gui {

QString ReleaseHistoryText() {
    return QStringLiteral(
        "Ferrowind 2.0\n"
        "\n"
        "2.0（2026年12月）\n"
        "  · 全新的桌面窗口：院线热映、磁力链接、在线播放、设置中心、打赏赞助、更新日志六个页面。\n"
        "  · 磁力搜索同时查询 Btrabbit、ZZS、DSS、Btbook 四个站点，按页在后台进行，可暂停、继续、停止。\n"
        "  · 重复的磁力链接自动过滤；勾选“精准搜索”后只显示名称中含有关键词的资源。\n"
        "  · 双击磁力链接即复制到剪贴板，并交给系统登记的下载工具打开。\n"
        "  · 在线播放：7DDS 与乐享电影网的播放地址，双击在浏览器中打开。\n"
        "  · "
        "院线热映：启动时读取当前上映的十部影片，显示海报、评分、主演与上映时间；点击海报即可把片名填入搜索框"
        "。\n"
        "  · 设置随改随存，保存在 ~/.config/配置/Ferrowind/Configuration.ini。\n"
        "  · 站点搬家时，可在设置文件的 [站点地址] 中改写各站点的地址，无需等待新版本。\n"
        "  · 命令行版本 ferrowind-cli 使用同一个搜索引擎，适合脚本与检查。\n"
        "\n"
        "1.x\n"
        "  · 仅命令行：磁力与在线播放搜索、院线热映读取。\n");
}

}  // namespace fw::gui
