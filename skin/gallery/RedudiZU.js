// The gallery's script: event functions are named window_control_event and receive the
// control first; the window manager's members are reachable without their prefix.
var clicks = 0;

function checkboxes_window_count_btn_BtnClick(btn) {
    clicks += 1;
    btn.SetText("Clicked " + clicks + (clicks == 1 ? " time" : " times"));
}

function checkboxes_window_panel_chk_CkClick(box, checked) {
    FindPlugin("checkboxes_window", "script_panel").SetVisible(!box.IsChecked());
}

var spinning = false;

function values_window_spinner_btn_BtnClick(btn) {
    var spinner = FindPlugin("values_window", "spinner_anim");
    spinning = !spinning;
    if (spinning) spinner.Play(); else spinner.Stop();
    btn.SetText(spinning ? "Stop" : "Play");
}

function pager_window_big_pager_PageChanged(pager, from, to) {
    FindPlugin("pager_window", "page_label").SetText("Page " + (to + 1) + " of " + pager.GetPageCount() +
                                                    (from < 0 ? ", the first chosen" : ", was " + (from + 1)));
}

// Items of an outlook bar come from the host or a script: the button adds three with their
// panels and opens the first; pressing it again starts over.
function pager_window_fill_btn_BtnClick(btn) {
    var bar = FindPlugin("pager_window", "mail_bar");
    while (bar.GetItemCount() > 0) bar.RemoveItem(0);
    bar.InsertItem(0, "Mail", FindPlugin("pager_window", "mail_panel"));
    bar.InsertItem(1, "Calendar", FindPlugin("pager_window", "calendar_panel"));
    bar.InsertItem(2, "Contacts", FindPlugin("pager_window", "contacts_panel"));
    bar.SelectItem(0);
    FindPlugin("pager_window", "big_pager").SelectPage(2);
    FindPlugin("pager_window", "small_pager").NextPage(true);
}

// A report view is filled by its host or a script: five columns and 300 rows of a made-up
// folder listing; pressing again starts over.
function report_window_fill_rows_btn_BtnClick(btn) {
    var view = FindPlugin("report_window", "files_report");
    while (view.GetRowCount() > 0) view.DeleteRow(0);
    while (view.GetColumnCount() > 0) view.DeleteColumn(0);
    view.InsertColumn(-1, 150, "Name");
    view.InsertColumn(-1, 80, "Size");
    view.InsertColumn(-1, 90, "Type");
    view.InsertColumn(-1, 130, "Modified");
    view.InsertColumn(-1, 70, "Ratio");
    var types = ["Text", "Picture", "Archive", "Program"];
    var endings = [".txt", ".png", ".zip", ".exe"];
    for (var i = 0; i < 300; i++) {
        var row = view.InsertRow(-1, 22);
        var number = ("00" + (i + 1)).slice(-3);
        view.SetCellText(row, 0, "file_" + number + endings[i % 4]);
        view.SetCellText(row, 1, ((i * 37) % 900 + 12) + " KB");
        view.SetCellText(row, 2, types[i % 4]);
        view.SetCellText(row, 3, "2026-11-" + ("0" + (i % 28 + 1)).slice(-2) + " 10:" + ("0" + (i % 60)).slice(-2));
        view.SetCellText(row, 4, ((i * 13) % 90 + 5) + " %");
    }
    view.UpdateScrollBars();
    FindPlugin("report_window", "rows_label").SetText(view.GetRowCount() + " rows in " + view.GetColumnCount() + " columns");
}

// The data views are filled through their operations: a tree of folders three levels deep,
// a header over rows cloned from file_row, and a tree list of tasks with checks. Handles
// of the reserved items read as negative numbers here: insert last is 0xFFFF0002 | 0.
var INSERT_LAST = 0xFFFF0002 | 0;

function fillTree(tree) {
    tree.DeleteAllItems();
    var root = tree.GetRootItem();
    var docs = tree.InsertItem("Documents", "icon_folder", root, INSERT_LAST);
    var reports = tree.InsertItem("Reports", "icon_folder", docs, INSERT_LAST);
    tree.InsertItem("2025 summary.pdf", "icon_page", reports, INSERT_LAST);
    tree.InsertItem("Budget.xlsx", "icon_page", reports, INSERT_LAST);
    tree.InsertItem("Letters", "icon_folder", docs, INSERT_LAST);
    tree.InsertItem("notes.txt", "icon_page", docs, INSERT_LAST);
    var pictures = tree.InsertItem("Pictures", "icon_folder", root, INSERT_LAST);
    var trips = tree.InsertItem("Trips", "icon_folder", pictures, INSERT_LAST);
    tree.InsertItem("Alps.jpg", "icon_page", trips, INSERT_LAST);
    tree.Expand(trips, false);
    tree.InsertItem("Music", "icon_folder", root, INSERT_LAST);
    tree.InsertItem("readme.md", "icon_page", root, INSERT_LAST);
    tree.Redraw();
}

function fillList(window) {
    var header = FindPlugin(window, "file_header");
    var list = FindPlugin(window, "file_list");
    if (header.GetColumnCount() == 0) {
        header.InsertColumn(-1, "Name", false, 160, "icon_page");
        header.InsertColumn(-1, "Size", false, 80, "");
    }
    while (list.GetRowCount() > 0) list.DeleteRow(0);
    var files = [["archive.zip", "4.2 MB"], ["photo.png", "812 KB"], ["setup.exe", "12.8 MB"],
                 ["notes.txt", "2 KB"], ["backup.7z", "96.0 MB"], ["song.mp3", "5.1 MB"]];
    for (var i = 0; i < files.length; ++i) {
        var row = list.InsertRow(-1, "file_row");
        row.GetFirstChild().SetText(files[i][0]);
        row.GetFirstChild().GetNextSibling().SetText(files[i][1]);
    }
    list.SelectRow(1);
    list.SyncColumnWidths();
    header.Redraw();
    list.Redraw();
}

// A task row: the item control holds the name cell; the due date is the row's second cell.
function setTaskRow(row, task) {
    var item = row.GetFirstChild();
    item.GetFirstChild().SetText(task[0]);
    item.GetNextSibling().SetText(task[1]);
}

function fillTreeList(window) {
    var header = FindPlugin(window, "task_header");
    var list = FindPlugin(window, "task_list");
    if (header.GetColumnCount() == 0) {
        header.InsertColumn(-1, "Task", false, 160, "");
        header.InsertColumn(-1, "Due", false, 80, "");
    }
    list.DeleteItem(list.GetRootItem());
    var signing = 0;
    var tasks = [["Release 2.2", "Fri", [["Sign installer", "Thu"], ["Write notes", "Fri"]]],
                 ["Clean up", "Mon", [["Old builds", "Mon"]]]];
    for (var i = 0; i < tasks.length; ++i) {
        var parent = list.InsertItem(list.GetRootItem(), INSERT_LAST, "task_row");
        setTaskRow(list.GetItemRow(parent), tasks[i]);
        var children = tasks[i][2];
        for (var j = 0; j < children.length; ++j) {
            var item = list.InsertItem(parent, INSERT_LAST, "task_row");
            setTaskRow(list.GetItemRow(item), children[j]);
            if (i == 0 && j == 0) signing = item;
        }
    }
    // One child of two checked: its parent and the header show the mixed state.
    list.SetCheck(signing, true, false);
    list.SyncColumnWidths();
    header.Redraw();
    list.Redraw();
}

function dataviews_window_fill_views_btn_BtnClick(btn) {
    fillTree(FindPlugin("dataviews_window", "folder_tree"));
    fillList("dataviews_window");
    fillTreeList("dataviews_window");
}

function menus_window_print_chk_CkClick(box) {
    FindPlugin("menus_window", "preview_print").SetDisable(box.IsChecked());
}

// A menu bar's entries come from a system menu its host (or a script) builds.
function menus_window_fill_bar_btn_BtnClick(btn) {
    var bar = FindPlugin("menus_window", "main_bar");
    bar.ClearEntries();
    var file = bar.AddEntry("File");
    bar.AddCommand(file, "New archive", 101, 0);
    bar.AddCommand(file, "Open\u2026", 102, 0);
    bar.AddCommand(file, "", 0, 0);
    bar.AddCommand(file, "Exit", 103, 0);
    var view = bar.AddEntry("View");
    bar.AddCommand(view, "Status bar", 201, 8);
    bar.AddCommand(view, "Thumbnails", 202, 1);
    bar.AddEntry("Help");
    bar.AddCommand(2, "About", 301, 0);
}

// The movie window: each button sends its request and shows the state the player reports.
var movieStates = ["", "Unknown", "Idle", "Buffering", "Playing", "Paused"];

function showMovieState() {
    var state = FindPlugin("movie_window", "clip_movie").GetPlayerState();
    FindPlugin("movie_window", "movie_state").SetText(movieStates[state] || "Unknown");
}

function movie_window_play_btn_BtnClick(btn) {
    FindPlugin("movie_window", "clip_movie").SetMedia("");
    showMovieState();
}

function movie_window_pause_btn_BtnClick(btn) {
    FindPlugin("movie_window", "clip_movie").PauseMedia();
    showMovieState();
}

function movie_window_stop_btn_BtnClick(btn) {
    FindPlugin("movie_window", "clip_movie").StopMedia();
    showMovieState();
}

// A list box's rows come from the host or a script: the button fills it (a disabled row
// among them, the second row chosen) and folds the nested group of the extended list.
function lists_window_fill_lists_btn_BtnClick(btn) {
    var list = FindPlugin("lists_window", "files_list");
    list.ResetContent();
    list.InsertItem(-1, "Downloads", "icon_download_dark");
    list.InsertItem(-1, "Favourites", "icon_star");
    list.InsertItem(-1, "Settings (locked)", "icon_settings");
    list.SetItemDisabled(2, true);
    for (var i = 1; i <= 9; i++) list.InsertItem(-1, "Archive 0" + i + ".zip", "icon_download_dark");
    list.SetCurSel(1);
    FindPlugin("lists_window", "pinned_node").Fold(false);
    FindPlugin("lists_window", "lists_label").SetText(list.GetCount() + " rows; Pinned folded by the script");
}

function lists_window_files_list_LbSelChanged(list, from, to) {
    FindPlugin("lists_window", "lists_label").SetText(to < 0 ? "No row chosen" : "Chose " + list.GetItemText(to));
}

function lists_window_today_node_ImpExpand(node, expanded) {
    FindPlugin("lists_window", "lists_label").SetText(expanded ? "Today unfolded" : "Today folded");
}

// Combo boxes take their items from the host or a script; the read-only one then shows its
// first format, and a choice in either drop-down is told with ComboSelChange.
function fields_window_fill_combos_btn_BtnClick(btn) {
    var size = FindPlugin("fields_window", "size_combo");
    var format = FindPlugin("fields_window", "format_combo");
    size.ResetContent();
    format.ResetContent();
    var sizes = ["9 pt", "10 pt", "12 pt", "14 pt", "18 pt", "24 pt"];
    for (var i = 0; i < sizes.length; i++) size.AddString(sizes[i], null);
    size.SelectString("12 pt");
    format.AddString("ZIP archive", "icon_download_dark");
    format.AddString("Favourite format", "icon_star");
    format.AddString("Settings file", "icon_settings");
    format.SetCurSel(0);
}

// Hiding the panel hides the real child window its held-window control holds.
function hosted_window_held_toggle_btn_BtnClick(btn) {
    var panel = FindPlugin("hosted_window", "held_panel");
    var show = !panel.IsVisible();
    panel.SetVisible(show);
    btn.SetText(show ? "Hide the panel" : "Show the panel");
}

// The gallery window: each page's views are filled the first time its row is chosen, so
// opening the window costs nothing for pages nobody looks at.
var filledPages = {};

function fillOnce(page, fill) {
    if (filledPages[page]) return;
    filledPages[page] = true;
    fill();
}

function gallery_window_nav_fields_TbbSelected(tab, selected) {
    if (!selected) return;
    fillOnce("fields", function () {
        var lines = [];
        var topics = ["Downloads resume where they stopped.", "Archives are checked after every write.",
                      "Passwords never leave this machine.", "Large folders are packed in the background.",
                      "Each volume can be opened on its own."];
        for (var i = 0; i < 40; i++) lines.push((i + 1) + ". " + topics[i % topics.length]);
        FindPlugin("gallery_window", "g_notes_edit").SetText(lines.join("\r\n"));
    });
}

function gallery_window_nav_lists_TbbSelected(tab, selected) {
    if (!selected) return;
    fillOnce("lists", function () {
        var list = FindPlugin("gallery_window", "g_files_list");
        list.ResetContent();
        var icons = ["icon_download_dark", "icon_star", "icon_settings"];
        for (var i = 1; i <= 24; i++) list.InsertItem(-1, "Volume " + ("0" + i).slice(-2) + ".zip", icons[i % 3]);
        list.SetCurSel(0);
    });
}

function gallery_window_g_files_list_LbSelChanged(list, from, to) {
    FindPlugin("gallery_window", "g_lists_label").SetText(to < 0 ? "No row chosen" : "Chose " + list.GetItemText(to));
}

// The file list keeps its rows as data; a header click sorts the data and writes the rows
// again, the header itself draws the sort mark.
var galleryFiles = [["archive.zip", 4300, "2026-11-02 09:14"], ["photo.png", 812, "2026-10-28 17:40"],
                    ["setup.exe", 13100, "2026-09-30 08:05"], ["notes.txt", 2, "2026-12-01 21:33"],
                    ["backup.7z", 98300, "2026-08-15 23:59"], ["song.mp3", 5200, "2026-07-04 12:00"],
                    ["report.pdf", 2150, "2026-11-20 10:10"], ["budget.xlsx", 96, "2026-11-12 16:45"],
                    ["movie.mkv", 2411000, "2026-07-21 20:30"], ["readme.md", 3, "2026-08-01 07:55"],
                    ["fonts.tar", 19400, "2026-06-18 11:11"], ["draft.odt", 41, "2026-06-02 14:20"]];

function sizeText(kb) {
    if (kb >= 1048576) return (kb / 1048576).toFixed(1) + " GB";
    if (kb >= 1024) return (kb / 1024).toFixed(1) + " MB";
    return kb + " KB";
}

function showFiles() {
    var list = FindPlugin("gallery_window", "g_file_list");
    for (var i = 0; i < galleryFiles.length; i++) {
        var name = list.GetRow(i).GetFirstChild();
        name.SetText(galleryFiles[i][0]);
        name.GetNextSibling().SetText(sizeText(galleryFiles[i][1]));
        name.GetNextSibling().GetNextSibling().SetText(galleryFiles[i][2]);
    }
    list.Redraw();
}

function gallery_window_nav_files_TbbSelected(tab, selected) {
    if (!selected) return;
    fillOnce("files", function () {
        fillTree(FindPlugin("gallery_window", "g_folder_tree"));
        var header = FindPlugin("gallery_window", "g_file_header");
        var list = FindPlugin("gallery_window", "g_file_list");
        header.InsertColumn(-1, "Name", false, 140, "icon_page");
        header.InsertColumn(-1, "Size", false, 70, "");
        header.InsertColumn(-1, "Modified", false, 126, "");
        for (var i = 0; i < galleryFiles.length; i++) list.InsertRow(-1, "g_file_row");
        showFiles();
        list.SyncColumnWidths();
        header.Redraw();
    });
}

function gallery_window_g_file_header_HeaderSort(header, column, descending) {
    galleryFiles.sort(function (a, b) {
        var x = a[column], y = b[column];
        var order = x < y ? -1 : (x > y ? 1 : 0);
        return descending ? -order : order;
    });
    showFiles();
}

function gallery_window_g_big_pager_PageChanged(pager, from, to) {
    FindPlugin("gallery_window", "g_page_label").SetText("Page " + (to + 1) + " of " + pager.GetPageCount());
}
