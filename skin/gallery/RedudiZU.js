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

// Hiding the panel hides the real child window its held-window control holds.
function hosted_window_held_toggle_btn_BtnClick(btn) {
    var panel = FindPlugin("hosted_window", "held_panel");
    var show = !panel.IsVisible();
    panel.SetVisible(show);
    btn.SetText(show ? "Hide the panel" : "Show the panel");
}
