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
