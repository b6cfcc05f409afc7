<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=320">
<title>Togglepane changes</title>
<style>
body { font-family: Helvetica, Arial, sans-serif; font-size: 14px; margin: 10px; color: #222; }
h1 { font-size: 18px; } h2 { font-size: 15px; margin-bottom: 4px; color: #385487; }
ul { margin-top: 2px; padding-left: 18px; }
</style></head><body>
<h1>Togglepane change log</h1>
<h2>2.1</h2>
<ul>
<li>Separate toggle list for the iOS 5 notification widget ("Separate List").</li>
<li>Notification options: toggle labels, title, more-button row, info row, refresh on show.</li>
<li>Theme preview from the detail button of each theme.</li>
</ul>
<h2>2.0</h2>
<ul>
<li>Dock applications, up to twelve, with "Fix Blanks".</li>
<li>Hide home-screen icons and the Togglepane icon itself.</li>
<li>MobileSubstrate add-on switches for debugging.</li>
</ul>
<h2>1.5</h2>
<ul>
<li>Status bar date, free memory and 24-hour clock options.</li>
<li>Custom carrier name and user directory permission repair.</li>
</ul>
<p><small>This page is served from the device root for the offline demo.</small></p>
</body></html>
