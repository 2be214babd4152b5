<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Recording stopped</source>
        <translation>Aufzeichnung beendet</translation>
    </message>
    <message>
        <source>Recording saved</source>
        <translation>Aufzeichnung gespeichert</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit Orvindel</source>
        <translation>Orvindel beenden</translation>
    </message>
</context>
<context>
    <name>AudioCapture</name>
    <message>
        <source>system audio</source>
        <translation>Systemton</translation>
    </message>
    <message>
        <source>microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>Recording without %1: no sound could be recorded.</source>
        <translation>Aufzeichnung ohne %1: Es konnte kein Ton aufgezeichnet werden.</translation>
    </message>
    <message>
        <source>The AAC encoder is not available in this FFmpeg.</source>
        <translation>Der AAC-Encoder ist in diesem FFmpeg nicht verfügbar.</translation>
    </message>
    <message>
        <source>Not enough memory for the sound encoder.</source>
        <translation>Nicht genug Speicher für den Ton-Encoder.</translation>
    </message>
    <message>
        <source>Cannot start the AAC encoder: %1</source>
        <translation>Der AAC-Encoder kann nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>The sound encoder failed: %1</source>
        <translation>Der Ton-Encoder ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The sound could not be recorded to the end.</source>
        <translation>Der Ton konnte nicht bis zum Ende aufgezeichnet werden.</translation>
    </message>
    <message>
        <source>no sound server is running: start PipeWire&apos;s pulse service or PulseAudio</source>
        <translation>es läuft kein Soundserver: Starten Sie den Pulse-Dienst von PipeWire oder PulseAudio</translation>
    </message>
</context>
<context>
    <name>BackdropPanel</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>No background</source>
        <translation>Kein Hintergrund</translation>
    </message>
    <message>
        <source>Custom color</source>
        <translation>Eigene Farbe</translation>
    </message>
    <message>
        <source>Padding</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Ecken</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Add this background to every new capture</source>
        <translation>Diesen Hintergrund jedem neuen Bildschirmfoto hinzufügen</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
</context>
<context>
    <name>CanvasView</name>
    <message>
        <source>Type here…</source>
        <translation>Hier tippen …</translation>
    </message>
</context>
<context>
    <name>CaptureController</name>
    <message>
        <source>Area too small to record</source>
        <translation>Bereich zu klein für eine Aufzeichnung</translation>
    </message>
    <message>
        <source>Area too small for scrolling capture</source>
        <translation>Bereich zu klein für eine scrollende Aufnahme</translation>
    </message>
    <message>
        <source>Screenshot saved</source>
        <translation>Bildschirmfoto gespeichert</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>In die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Captured</source>
        <translation>Aufgenommen</translation>
    </message>
    <message>
        <source>Text recognition cannot run: %1</source>
        <translation>Texterkennung nicht möglich: %1</translation>
    </message>
    <message>
        <source>%1; not copied either: %2</source>
        <translation>%1; auch nicht kopiert: %2</translation>
    </message>
    <message>
        <source>Saved, but not copied: %1</source>
        <translation>Gespeichert, aber nicht kopiert: %1</translation>
    </message>
    <message>
        <source>Not copied: %1</source>
        <translation>Nicht kopiert: %1</translation>
    </message>
</context>
<context>
    <name>CaptureError</name>
    <message>
        <source>Screen capture failed</source>
        <translation>Bildschirmaufnahme fehlgeschlagen</translation>
    </message>
    <message>
        <source>Orvindel captures the screen through the X server. Check that the display is still running and reachable, then click “Restart Orvindel” to start it again.</source>
        <translation>Orvindel nimmt den Bildschirm über den X-Server auf. Prüfen Sie, ob die Anzeige noch läuft und erreichbar ist, und klicken Sie dann auf „Orvindel neu starten“, um das Programm erneut zu starten.</translation>
    </message>
    <message>
        <source>Restart Orvindel</source>
        <translation>Orvindel neu starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The desktop was asked to share the screen and refused, or stopped sharing it. Try once more and allow it when the desktop asks.</source>
        <translation>Der Desktop wurde gebeten, den Bildschirm freizugeben, und hat abgelehnt oder die Freigabe beendet. Versuchen Sie es noch einmal und erlauben Sie es, wenn der Desktop fragt.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Clipboard</name>
    <message>
        <source>the desktop does not let a program in the background use the clipboard</source>
        <translation>die Arbeitsumgebung lässt ein Programm im Hintergrund nicht an die Zwischenablage</translation>
    </message>
    <message>
        <source>the compositor&apos;s clipboard connection is gone</source>
        <translation>die Verbindung zur Zwischenablage des Compositors ist abgebrochen</translation>
    </message>
    <message>
        <source>the compositor did not take the clipboard</source>
        <translation>der Compositor hat die Zwischenablage nicht übernommen</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>no application is set up to open it.</source>
        <translation>Es ist kein Programm zum Öffnen eingerichtet.</translation>
    </message>
    <message>
        <source>it is no longer there.</source>
        <translation>Es ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>the application set up for it failed.</source>
        <translation>Das dafür eingerichtete Programm ist gescheitert.</translation>
    </message>
</context>
<context>
    <name>EditorToolbar</name>
    <message>
        <source>Arrow (A)</source>
        <translation>Pfeil (A)</translation>
    </message>
    <message>
        <source>Rectangle (R)</source>
        <translation>Rechteck (R)</translation>
    </message>
    <message>
        <source>Highlight (H)</source>
        <translation>Hervorheben (H)</translation>
    </message>
    <message>
        <source>Blur / pixelate (B)</source>
        <translation>Weichzeichnen / verpixeln (B)</translation>
    </message>
    <message>
        <source>Text (T) — click on the image and type</source>
        <translation>Text (T) – ins Bild klicken und tippen</translation>
    </message>
    <message>
        <source>Numbered step (N) — click to add 1, 2, 3…</source>
        <translation>Nummerierter Schritt (N) – klicken, um 1, 2, 3 … hinzuzufügen</translation>
    </message>
    <message>
        <source>Pen (P)</source>
        <translation>Stift (P)</translation>
    </message>
    <message>
        <source>Annotation color</source>
        <translation>Farbe der Anmerkungen</translation>
    </message>
    <message>
        <source>Line thickness for arrows, boxes and pen. Applies to the selected item and new ones.</source>
        <translation>Linienstärke für Pfeile, Rechtecke und Stift. Gilt für das ausgewählte und neue Elemente.</translation>
    </message>
    <message>
        <source>Line thickness</source>
        <translation>Linienstärke</translation>
    </message>
    <message>
        <source>Text &amp; step-marker size (%1 / %2). Applies to the selected item and new ones.</source>
        <translation>Größe von Text und Schrittmarken (%1 / %2). Gilt für das ausgewählte und neue Elemente.</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Textgröße</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Rückgängig (%1)</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Background color, padding &amp; shadow (%1 toggles)</source>
        <translation>Hintergrundfarbe, Rand und Schatten (%1 schaltet um)</translation>
    </message>
    <message>
        <source>Hide private info — blurs emails, phone &amp; card numbers, keys, passwords (%1)</source>
        <translation>Private Daten verbergen – verdeckt E-Mail-Adressen, Telefon- und Kartennummern, Schlüssel, Passwörter (%1)</translation>
    </message>
    <message>
        <source>Copy text from image — OCR (%1)</source>
        <translation>Text aus dem Bild kopieren – Texterkennung (%1)</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Anheften</translation>
    </message>
    <message>
        <source>Pin on top of all windows (%1)</source>
        <translation>Über allen Fenstern anheften (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save to Pictures/Orvindel (%1) · Save As… (%2)</source>
        <translation>In Bilder/Orvindel speichern (%1) · Speichern unter … (%2)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy to clipboard (%1)</source>
        <translation>In die Zwischenablage kopieren (%1)</translation>
    </message>
</context>
<context>
    <name>EditorWindowController</name>
    <message>
        <source>Tip: drag items to move · drag the dots to resize · double-click text to edit</source>
        <translation>Tipp: Elemente ziehen zum Verschieben · Punkte ziehen zum Ändern der Größe · Doppelklick auf Text zum Bearbeiten</translation>
    </message>
    <message>
        <source>Orvindel — %1 × %2 px</source>
        <translation>Orvindel – %1 × %2 px</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>JPEG image (*.jpg *.jpeg)</source>
        <translation>JPEG-Bild (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Recognizing text…</source>
        <translation>Text wird erkannt …</translation>
    </message>
    <message>
        <source>Text recognition cannot run: %1</source>
        <translation>Texterkennung nicht möglich: %1</translation>
    </message>
    <message>
        <source>No text found</source>
        <translation>Kein Text gefunden</translation>
    </message>
    <message numerus="yes">
        <source>Copied %n line(s) of text</source>
        <translation>
            <numerusform>%n Textzeile kopiert</numerusform>
            <numerusform>%n Textzeilen kopiert</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking for private info…</source>
        <translation>Private Daten werden gesucht …</translation>
    </message>
    <message>
        <source>No private info found</source>
        <translation>Keine privaten Daten gefunden</translation>
    </message>
    <message>
        <source>Private info is already hidden</source>
        <translation>Private Daten sind bereits verborgen</translation>
    </message>
    <message>
        <source>%1 · %2 to undo</source>
        <translation>%1 · %2 macht es rückgängig</translation>
    </message>
    <message>
        <source>Background on</source>
        <translation>Hintergrund an</translation>
    </message>
    <message>
        <source>Background off</source>
        <translation>Hintergrund aus</translation>
    </message>
    <message>
        <source>Not copied: %1</source>
        <translation>Nicht kopiert: %1</translation>
    </message>
    <message>
        <source>Text found, but not copied: %1</source>
        <translation>Text gefunden, aber nicht kopiert: %1</translation>
    </message>
</context>
<context>
    <name>FfmpegScreenRecording</name>
    <message>
        <source>The screen could not be recorded any further: %1</source>
        <translation>Der Bildschirm konnte nicht weiter aufgezeichnet werden: %1</translation>
    </message>
    <message>
        <source>This recording has already been started.</source>
        <translation>Diese Aufzeichnung wurde bereits gestartet.</translation>
    </message>
    <message>
        <source>The area to record is empty.</source>
        <translation>Der aufzuzeichnende Bereich ist leer.</translation>
    </message>
    <message>
        <source>The frame rate must be between 1 and 240.</source>
        <translation>Die Bildrate muss zwischen 1 und 240 liegen.</translation>
    </message>
</context>
<context>
    <name>Folders</name>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write into %1: no free file name.</source>
        <translation>In %1 kann nicht geschrieben werden: kein freier Dateiname.</translation>
    </message>
</context>
<context>
    <name>GeneralPane</name>
    <message>
        <source>Launch Orvindel at login</source>
        <translation>Orvindel bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Startup:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>Show floating preview</source>
        <translation>Schwebende Vorschau anzeigen</translation>
    </message>
    <message>
        <source>Open the editor</source>
        <translation>Editor öffnen</translation>
    </message>
    <message>
        <source>Do nothing (just copy / save)</source>
        <translation>Nichts tun (nur kopieren / speichern)</translation>
    </message>
    <message>
        <source>After capture:</source>
        <translation>Nach der Aufnahme:</translation>
    </message>
    <message>
        <source>Copy screenshot to clipboard</source>
        <translation>Bildschirmfoto in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Save every screenshot to the folder automatically</source>
        <translation>Jedes Bildschirmfoto automatisch im Ordner speichern</translation>
    </message>
    <message>
        <source>Play capture sound</source>
        <translation>Aufnahmeton abspielen</translation>
    </message>
    <message>
        <source>Add my background to every capture</source>
        <translation>Meinen Hintergrund jedem Bildschirmfoto hinzufügen</translation>
    </message>
    <message>
        <source>Choose the background style in the editor with the Background button.</source>
        <translation>Den Hintergrundstil wählen Sie im Editor mit der Schaltfläche „Hintergrund“.</translation>
    </message>
    <message>
        <source>Orvindel could not be set to launch at login.</source>
        <translation>Orvindel konnte nicht für den Start bei der Anmeldung eingerichtet werden.</translation>
    </message>
    <message>
        <source>Orvindel could not be removed from launch at login.</source>
        <translation>Orvindel konnte nicht aus dem Start bei der Anmeldung entfernt werden.</translation>
    </message>
</context>
<context>
    <name>GlobalShortcuts</name>
    <message>
        <source>The shortcut %1 of “%2” cannot be had (%3) and is left out; the other shortcuts work. Choose another one in Settings.</source>
        <translation>Das Tastenkürzel %1 für „%2“ ist nicht zu bekommen (%3) und wird ausgelassen; die anderen Tastenkürzel funktionieren. Wählen Sie in den Einstellungen ein anderes.</translation>
    </message>
    <message>
        <source>The shortcut %1 of “%2” is left out: “%3” already uses it.</source>
        <translation>Das Tastenkürzel %1 für „%2“ wird ausgelassen: „%3“ verwendet es bereits.</translation>
    </message>
</context>
<context>
    <name>HelperWindows</name>
    <message>
        <source>This desktop places every window itself, so Orvindel cannot put a frame around the area; it records the area without one.</source>
        <translation>Diese Arbeitsumgebung platziert jedes Fenster selbst, daher kann Orvindel keinen Rahmen um den Bereich legen; der Bereich wird ohne Rahmen aufgenommen.</translation>
    </message>
</context>
<context>
    <name>ImageFiles</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The image is empty.</source>
        <translation>Das Bild ist leer.</translation>
    </message>
    <message>
        <source>Could not encode the image for %1.</source>
        <translation>Das Bild für %1 konnte nicht kodiert werden.</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Save failed: %1</source>
        <translation>Nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Not a regular file: %1</source>
        <translation>Keine reguläre Datei: %1</translation>
    </message>
    <message>
        <source>Cannot write %1: it links to %2, which does not exist.</source>
        <translation>%1 kann nicht geschrieben werden: die Verknüpfung zeigt auf %2, das es nicht gibt.</translation>
    </message>
    <message>
        <source>Save failed: %1 (%2)</source>
        <translation>Nicht gespeichert: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>ImageReader</name>
    <message>
        <source>No such file: %1</source>
        <translation>Datei nicht vorhanden: %1</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Not a regular file: %1</source>
        <translation>Keine reguläre Datei: %1</translation>
    </message>
    <message>
        <source>%1 is %2×%3 pixels; images up to %4 megapixels can be read.</source>
        <translation>%1 hat %2×%3 Pixel; gelesen werden Bilder bis %4 Megapixel.</translation>
    </message>
</context>
<context>
    <name>InstanceChannel</name>
    <message>
        <source>cannot create the lock file %1</source>
        <translation>die Sperrdatei %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>another instance is running</source>
        <translation>eine andere Instanz läuft bereits</translation>
    </message>
    <message>
        <source>request too long</source>
        <translation>Anfrage zu lang</translation>
    </message>
    <message>
        <source>empty request</source>
        <translation>leere Anfrage</translation>
    </message>
    <message>
        <source>unknown verb</source>
        <translation>unbekannter Befehl</translation>
    </message>
    <message>
        <source>unknown verb &apos;%1&apos;</source>
        <translation>unbekannter Befehl &apos;%1&apos;</translation>
    </message>
    <message>
        <source>expected the confirmation</source>
        <translation>Bestätigung erwartet</translation>
    </message>
</context>
<context>
    <name>LoginItem</name>
    <message>
        <source>Cannot remove %1</source>
        <translation>%1 kann nicht entfernt werden</translation>
    </message>
    <message>
        <source>Cannot create the folder of %1</source>
        <translation>Der Ordner für %1 kann nicht angelegt werden</translation>
    </message>
</context>
<context>
    <name>MediaLoader</name>
    <message>
        <source>the movie module is of another version</source>
        <translation>das Videomodul hat eine andere Version</translation>
    </message>
    <message>
        <source>Recording is not available: %1</source>
        <translation>Aufzeichnung nicht verfügbar: %1</translation>
    </message>
</context>
<context>
    <name>ModuleLoader</name>
    <message>
        <source>the module %1 is not installed</source>
        <translation>das Modul %1 ist nicht installiert</translation>
    </message>
    <message>
        <source>the module %1 could not be loaded (%2)</source>
        <translation>das Modul %1 konnte nicht geladen werden (%2)</translation>
    </message>
</context>
<context>
    <name>MovWriter</name>
    <message>
        <source>The disk is full: the recording was stopped. What was recorded until then is kept in %1.</source>
        <translation>Der Datenträger ist voll: Die Aufzeichnung wurde beendet. Was bis dahin aufgezeichnet wurde, bleibt in %1 erhalten.</translation>
    </message>
    <message>
        <source>The movie reached the largest file size allowed here: the recording was stopped. What was recorded until then is kept in %1.</source>
        <translation>Das Video hat die hier höchstens erlaubte Dateigröße erreicht: Die Aufzeichnung wurde beendet. Was bis dahin aufgezeichnet wurde, bleibt in %1 erhalten.</translation>
    </message>
    <message>
        <source>Cannot write the movie %1: %2</source>
        <translation>Das Video %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The QuickTime writer is not available: %1</source>
        <translation>QuickTime-Dateien können nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Not enough memory for the movie writer.</source>
        <translation>Nicht genug Speicher zum Schreiben des Videos.</translation>
    </message>
    <message>
        <source>Not enough memory for a movie track.</source>
        <translation>Nicht genug Speicher für eine Spur des Videos.</translation>
    </message>
    <message>
        <source>Cannot set up a movie track: %1</source>
        <translation>Eine Spur des Videos kann nicht eingerichtet werden: %1</translation>
    </message>
    <message>
        <source>Writing the movie header</source>
        <translation>Schreiben des Dateikopfs</translation>
    </message>
    <message>
        <source>The movie is already closed.</source>
        <translation>Das Video ist bereits geschlossen.</translation>
    </message>
    <message>
        <source>Writing the movie</source>
        <translation>Schreiben des Videos</translation>
    </message>
    <message>
        <source>Finishing the movie</source>
        <translation>Abschließen des Videos</translation>
    </message>
    <message>
        <source>The disk is full: the recording was stopped, too soon to keep any of it.</source>
        <translation>Der Datenträger ist voll: Die Aufzeichnung wurde beendet, zu früh, um etwas davon zu behalten.</translation>
    </message>
    <message>
        <source>The movie reached the largest file size allowed here before its first second was written: the recording was stopped, and nothing was kept.</source>
        <translation>Der Film hat die hier erlaubte Dateigröße erreicht, bevor seine erste Sekunde geschrieben war: Die Aufzeichnung wurde beendet, und nichts wurde behalten.</translation>
    </message>
</context>
<context>
    <name>OCR</name>
    <message>
        <source>No text found</source>
        <translation>Kein Text gefunden</translation>
    </message>
    <message>
        <source>Copied text (1 line)</source>
        <translation>Text kopiert (1 Zeile)</translation>
    </message>
    <message numerus="yes">
        <source>Copied text (%n lines)</source>
        <translation>
            <numerusform>Text kopiert (%n Zeile)</numerusform>
            <numerusform>Text kopiert (%n Zeilen)</numerusform>
        </translation>
    </message>
    <message>
        <source>Text found, but not copied: %1</source>
        <translation>Text gefunden, aber nicht kopiert: %1</translation>
    </message>
</context>
<context>
    <name>OcrLoader</name>
    <message>
        <source>Text recognition is not available: %1</source>
        <translation>Texterkennung nicht verfügbar: %1</translation>
    </message>
    <message>
        <source>the module gave no engine</source>
        <translation>das Modul stellt keine Texterkennung bereit</translation>
    </message>
</context>
<context>
    <name>OverlayPainter</name>
    <message>
        <source>Drag to select  ·  Click a window  ·  Return = full screen  ·  C = copy color  ·  Esc = cancel</source>
        <translation>Ziehen zum Auswählen  ·  Fenster anklicken  ·  Eingabe = ganzer Bildschirm  ·  C = Farbe kopieren  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area with text to copy  ·  Esc = cancel</source>
        <translation>Bereich mit dem zu kopierenden Text auswählen  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area to record  ·  Click a window  ·  Return = full screen  ·  Esc = cancel</source>
        <translation>Aufzunehmenden Bereich auswählen  ·  Fenster anklicken  ·  Eingabe = ganzer Bildschirm  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area that scrolls (e.g. the page or chat)  ·  Click a window  ·  Esc = cancel</source>
        <translation>Scrollenden Bereich auswählen (z. B. Seite oder Chat)  ·  Fenster anklicken  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Drag to select  ·  Return = full screen  ·  C = copy color  ·  Esc = cancel</source>
        <translation>Ziehen zum Auswählen  ·  Eingabe = ganzer Bildschirm  ·  C = Farbe kopieren  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area to record  ·  Return = full screen  ·  Esc = cancel</source>
        <translation>Aufzunehmenden Bereich auswählen  ·  Eingabe = ganzer Bildschirm  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area that scrolls (e.g. the page or chat)  ·  Esc = cancel</source>
        <translation>Scrollenden Bereich auswählen (z. B. Seite oder Chat)  ·  Esc = abbrechen</translation>
    </message>
</context>
<context>
    <name>OverlayView</name>
    <message>
        <source>Copied color %1</source>
        <translation>Farbe %1 kopiert</translation>
    </message>
    <message>
        <source>Not copied: %1</source>
        <translation>Nicht kopiert: %1</translation>
    </message>
</context>
<context>
    <name>OverlayWindow</name>
    <message>
        <source>Orvindel selection</source>
        <translation>Orvindel-Auswahl</translation>
    </message>
</context>
<context>
    <name>Pane</name>
    <message>
        <source>Settings could not be saved: %1</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>PinWindow</name>
    <message>
        <source>Pinned image</source>
        <translation>Angeheftetes Bild</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>In die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Bearbeiten …</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Drag to move · Scroll to zoom · Double-click or Esc to close · Right-click for options</source>
        <translation>Ziehen zum Verschieben · Scrollen zum Zoomen · Doppelklick oder Esc zum Schließen · Rechtsklick für Optionen</translation>
    </message>
    <message>
        <source>Not copied: %1</source>
        <translation>Nicht kopiert: %1</translation>
    </message>
</context>
<context>
    <name>PlatformLoader</name>
    <message>
        <source>Screen capture is switched off (ORV_PLATFORM=null).</source>
        <translation>Die Bildschirmaufnahme ist ausgeschaltet (ORV_PLATFORM=null).</translation>
    </message>
    <message>
        <source>No display: Orvindel needs a Wayland or X11 session to capture the screen.</source>
        <translation>Keine Anzeige: Orvindel braucht eine Wayland- oder X11-Sitzung, um den Bildschirm aufzunehmen.</translation>
    </message>
    <message>
        <source>Screen capture is not supported on this display server yet (Qt platform &apos;%1&apos;); use an X11 session.</source>
        <translation>Die Bildschirmaufnahme wird auf diesem Anzeigeserver noch nicht unterstützt (Qt-Plattform „%1“); verwenden Sie eine X11-Sitzung.</translation>
    </message>
</context>
<context>
    <name>PointerControl</name>
    <message>
        <source>Auto-scroll needs an X11 session</source>
        <translation>Automatisches Scrollen braucht eine X11-Sitzung</translation>
    </message>
    <message>
        <source>Auto-scroll needs the X server&apos;s XTEST extension</source>
        <translation>Automatisches Scrollen braucht die XTEST-Erweiterung des X-Servers</translation>
    </message>
</context>
<context>
    <name>PortalHotKeys</name>
    <message>
        <source>Capture the screen</source>
        <translation>Bildschirm aufnehmen</translation>
    </message>
    <message>
        <source>Capture an area or a window</source>
        <translation>Bereich oder Fenster aufnehmen</translation>
    </message>
    <message>
        <source>Copy the text of an area</source>
        <translation>Text eines Bereichs kopieren</translation>
    </message>
    <message>
        <source>Record an area</source>
        <translation>Bereich aufzeichnen</translation>
    </message>
    <message>
        <source>Record the screen</source>
        <translation>Bildschirm aufzeichnen</translation>
    </message>
    <message>
        <source>Scrolling capture</source>
        <translation>Scrollende Aufnahme</translation>
    </message>
</context>
<context>
    <name>PortalPointer</name>
    <message>
        <source>Auto-scroll is not available in this Wayland session: scroll the page yourself</source>
        <translation>Automatisches Scrollen ist in dieser Wayland-Sitzung nicht verfügbar: die Seite selbst scrollen</translation>
    </message>
    <message>
        <source>Auto-scroll was refused by the desktop: scroll the page yourself</source>
        <translation>Die Arbeitsumgebung hat automatisches Scrollen abgelehnt: die Seite selbst scrollen</translation>
    </message>
</context>
<context>
    <name>PortalRequest</name>
    <message>
        <source>no session bus</source>
        <translation>kein Sitzungsbus</translation>
    </message>
</context>
<context>
    <name>PortalScreenCast</name>
    <message>
        <source>Recording the screen was refused (the desktop asked, and the answer was no).</source>
        <translation>Die Aufzeichnung des Bildschirms wurde abgelehnt (die Arbeitsumgebung hat nachgefragt, und die Antwort war Nein).</translation>
    </message>
    <message>
        <source>The desktop portal could not share the screen.</source>
        <translation>Das Desktop-Portal konnte den Bildschirm nicht freigeben.</translation>
    </message>
    <message>
        <source>The desktop portal did not answer in time.</source>
        <translation>Das Desktop-Portal hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>Recording needs the desktop portal&apos;s ScreenCast interface, which did not answer: %1</source>
        <translation>Die Aufzeichnung braucht die ScreenCast-Schnittstelle des Desktop-Portals, die nicht geantwortet hat: %1</translation>
    </message>
    <message>
        <source>The screen cast failed: %1.</source>
        <translation>Die Bildschirmübertragung ist fehlgeschlagen: %1.</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>The screen cast ended: the desktop stopped sharing the screen.</source>
        <translation>Die Bildschirmübertragung ist beendet: Die Arbeitsumgebung gibt den Bildschirm nicht mehr frei.</translation>
    </message>
    <message>
        <source>The desktop portal opened no screen-cast session.</source>
        <translation>Das Desktop-Portal hat keine Sitzung für die Bildschirmübertragung geöffnet.</translation>
    </message>
    <message>
        <source>The desktop shared no screen.</source>
        <translation>Die Arbeitsumgebung hat keinen Bildschirm freigegeben.</translation>
    </message>
    <message>
        <source>The desktop portal gave no PipeWire connection: %1</source>
        <translation>Das Desktop-Portal hat keine PipeWire-Verbindung geliefert: %1</translation>
    </message>
    <message>
        <source>The desktop portal gave no PipeWire connection.</source>
        <translation>Das Desktop-Portal hat keine PipeWire-Verbindung geliefert.</translation>
    </message>
    <message>
        <source>PipeWire could not be started.</source>
        <translation>PipeWire konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Cannot connect to PipeWire for the screen cast.</source>
        <translation>Keine Verbindung zu PipeWire für die Bildschirmübertragung möglich.</translation>
    </message>
    <message>
        <source>The screen cast could not be received: %1.</source>
        <translation>Die Bildschirmübertragung konnte nicht empfangen werden: %1.</translation>
    </message>
    <message>
        <source>The screen cast delivered no picture.</source>
        <translation>Die Bildschirmübertragung hat kein Bild geliefert.</translation>
    </message>
    <message>
        <source>The screen cast is not open.</source>
        <translation>Die Bildschirmübertragung ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The area to record lies outside the shared screen.</source>
        <translation>Der aufzuzeichnende Bereich liegt außerhalb des freigegebenen Bildschirms.</translation>
    </message>
    <message>
        <source>The desktop portal quit while it was asked to share the screen; try again.</source>
        <translation>Das Desktop-Portal wurde beendet, während es um die Bildschirmfreigabe gebeten wurde; versuchen Sie es noch einmal.</translation>
    </message>
</context>
<context>
    <name>PortalScreenGrabber</name>
    <message>
        <source>Taking the screenshot was refused (the desktop asked, and the answer was no).</source>
        <translation>Das Bildschirmfoto wurde abgelehnt (die Arbeitsumgebung hat nachgefragt, und die Antwort war Nein).</translation>
    </message>
    <message>
        <source>The desktop portal could not take the screenshot.</source>
        <translation>Das Desktop-Portal konnte das Bildschirmfoto nicht aufnehmen.</translation>
    </message>
    <message>
        <source>Screen capture needs the desktop portal&apos;s Screenshot interface, which did not answer: %1</source>
        <translation>Die Bildschirmaufnahme braucht die Screenshot-Schnittstelle des Desktop-Portals, die nicht geantwortet hat: %1</translation>
    </message>
    <message>
        <source>The desktop portal gave the screenshot in a form Orvindel cannot read.</source>
        <translation>Das Desktop-Portal hat das Bildschirmfoto in einer Form geliefert, die Orvindel nicht lesen kann.</translation>
    </message>
    <message>
        <source>The desktop portal&apos;s screenshot could not be read: %1</source>
        <translation>Das Bildschirmfoto des Desktop-Portals konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The area to capture is empty.</source>
        <translation>Der aufzunehmende Bereich ist leer.</translation>
    </message>
    <message>
        <source>The area to capture lies outside the screens.</source>
        <translation>Der aufzunehmende Bereich liegt außerhalb der Bildschirme.</translation>
    </message>
    <message>
        <source>The desktop portal quit before it delivered the screenshot (xdg-desktop-portal stopped or crashed); try again.</source>
        <translation>Das Desktop-Portal wurde beendet, bevor es das Bildschirmfoto lieferte (xdg-desktop-portal wurde beendet oder ist abgestürzt); versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>The desktop is asking whether Orvindel may take screenshots: choose “Allow” in its dialog.</source>
        <translation>Der Desktop fragt, ob Orvindel Bildschirmfotos aufnehmen darf: Wählen Sie in seinem Dialog „Erlauben“.</translation>
    </message>
    <message>
        <source>The desktop did not answer within %1 seconds, so Orvindel stopped waiting for the screenshot. If the desktop&apos;s dialog is still open, answer it, then try again.</source>
        <translation>Der Desktop hat nicht innerhalb von %1 Sekunden geantwortet, daher wartet Orvindel nicht länger auf das Bildschirmfoto. Falls der Dialog des Desktops noch offen ist, beantworten Sie ihn und versuchen Sie es dann noch einmal.</translation>
    </message>
    <message>
        <source>Taking the screenshot was refused: the desktop keeps the answer “Deny” (its privacy settings can change it).</source>
        <translation>Das Bildschirmfoto wurde abgelehnt: Der Desktop behält die Antwort „Ablehnen“ (in seinen Datenschutzeinstellungen lässt sie sich ändern).</translation>
    </message>
</context>
<context>
    <name>PosterFrame</name>
    <message>
        <source>The movie&apos;s picture format cannot be converted.</source>
        <translation>Das Bildformat des Videos kann nicht umgewandelt werden.</translation>
    </message>
    <message>
        <source>Not enough memory for the poster frame.</source>
        <translation>Nicht genug Speicher für das Vorschaubild.</translation>
    </message>
    <message>
        <source>Cannot open the movie %1: %2</source>
        <translation>Das Video %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot read the movie %1: %2</source>
        <translation>Das Video %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The movie %1 has no picture that can be decoded.</source>
        <translation>Das Video %1 enthält kein Bild, das sich dekodieren lässt.</translation>
    </message>
    <message>
        <source>Not enough memory to decode the movie.</source>
        <translation>Nicht genug Speicher zum Dekodieren des Videos.</translation>
    </message>
    <message>
        <source>Cannot decode the movie: %1</source>
        <translation>Das Video kann nicht dekodiert werden: %1</translation>
    </message>
</context>
<context>
    <name>Prefs</name>
    <message>
        <source>The preferences file could not be read (%1); it was moved to %2 and the defaults are used.</source>
        <translation>Die Einstellungsdatei konnte nicht gelesen werden (%1); sie wurde nach %2 verschoben, und die Standardeinstellungen werden verwendet.</translation>
    </message>
    <message>
        <source>The preferences file %1 could not be read (%2) and could not be moved aside (%3); the defaults are used and the file is left as it is, so settings cannot be saved until it is mended or removed.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht gelesen werden (%2) und ließ sich nicht beiseitelegen (%3); die Standardeinstellungen werden verwendet und die Datei bleibt, wie sie ist. Einstellungen lassen sich daher erst speichern, wenn sie repariert oder entfernt ist.</translation>
    </message>
    <message>
        <source>not a JSON object</source>
        <translation>kein JSON-Objekt</translation>
    </message>
    <message>
        <source>Cannot write the preferences file %1: %2.</source>
        <translation>Die Einstellungsdatei %1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>another program holds its lock</source>
        <translation>ein anderes Programm hält ihre Sperre</translation>
    </message>
    <message>
        <source>its lock file cannot be made</source>
        <translation>ihre Sperrdatei kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>it is damaged and is kept as it is until it is mended or removed</source>
        <translation>sie ist beschädigt und bleibt unverändert, bis sie repariert oder entfernt wird</translation>
    </message>
    <message>
        <source>The preferences file %1 cannot be read (%2); the defaults are used, and settings are not saved until it can be read.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden (%2); die Standardeinstellungen werden verwendet, und Einstellungen werden erst gespeichert, wenn sie lesbar ist.</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>sie ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is a link to a file that is not there</source>
        <translation>sie ist ein Verweis auf eine Datei, die es nicht gibt</translation>
    </message>
    <message>
        <source>it cannot be read (%1), and writing it would lose what it holds</source>
        <translation>sie kann nicht gelesen werden (%1), und sie zu schreiben würde ihren Inhalt verlieren</translation>
    </message>
    <message>
        <source>Cannot read the preferences file %1: %2.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>it is a pipe, not a file</source>
        <translation>sie ist eine Pipe, keine Datei</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>sie ist ein Gerät, keine Datei</translation>
    </message>
</context>
<context>
    <name>PreviewPanel</name>
    <message>
        <source>Orvindel preview</source>
        <translation>Orvindel-Vorschau</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>In die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Not copied: %1</source>
        <translation>Nicht kopiert: %1</translation>
    </message>
</context>
<context>
    <name>PreviewView</name>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Copy file</source>
        <translation>Datei kopieren</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Edit / annotate</source>
        <translation>Bearbeiten / beschriften</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save to Pictures/Orvindel</source>
        <translation>In Bilder/Orvindel speichern</translation>
    </message>
    <message>
        <source>Pin on screen</source>
        <translation>Auf dem Bildschirm anheften</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
</context>
<context>
    <name>PrivacyScanner</name>
    <message>
        <source>1 card number</source>
        <translation>1 Kartennummer</translation>
    </message>
    <message numerus="yes">
        <source>%n card numbers</source>
        <translation>
            <numerusform>%n Kartennummer</numerusform>
            <numerusform>%n Kartennummern</numerusform>
        </translation>
    </message>
    <message>
        <source>1 ID number</source>
        <translation>1 Ausweisnummer</translation>
    </message>
    <message numerus="yes">
        <source>%n ID numbers</source>
        <translation>
            <numerusform>%n Ausweisnummer</numerusform>
            <numerusform>%n Ausweisnummern</numerusform>
        </translation>
    </message>
    <message>
        <source>1 bank account</source>
        <translation>1 Bankkonto</translation>
    </message>
    <message numerus="yes">
        <source>%n bank accounts</source>
        <translation>
            <numerusform>%n Bankkonto</numerusform>
            <numerusform>%n Bankkonten</numerusform>
        </translation>
    </message>
    <message>
        <source>1 IP address</source>
        <translation>1 IP-Adresse</translation>
    </message>
    <message numerus="yes">
        <source>%n IP addresses</source>
        <translation>
            <numerusform>%n IP-Adresse</numerusform>
            <numerusform>%n IP-Adressen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 API key / token</source>
        <translation>1 API-Schlüssel / Token</translation>
    </message>
    <message numerus="yes">
        <source>%n API key / tokens</source>
        <translation>
            <numerusform>%n API-Schlüssel / Token</numerusform>
            <numerusform>%n API-Schlüssel / Token</numerusform>
        </translation>
    </message>
    <message>
        <source>1 password</source>
        <translation>1 Passwort</translation>
    </message>
    <message numerus="yes">
        <source>%n passwords</source>
        <translation>
            <numerusform>%n Passwort</numerusform>
            <numerusform>%n Passwörter</numerusform>
        </translation>
    </message>
    <message>
        <source>1 email</source>
        <translation>1 E-Mail-Adresse</translation>
    </message>
    <message numerus="yes">
        <source>%n emails</source>
        <translation>
            <numerusform>%n E-Mail-Adresse</numerusform>
            <numerusform>%n E-Mail-Adressen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 phone number</source>
        <translation>1 Telefonnummer</translation>
    </message>
    <message numerus="yes">
        <source>%n phone numbers</source>
        <translation>
            <numerusform>%n Telefonnummer</numerusform>
            <numerusform>%n Telefonnummern</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Hid 1 item: %1</source>
        <translation>1 Element verborgen: %1</translation>
    </message>
    <message numerus="yes">
        <source>Hid %n items: %1</source>
        <translation>
            <numerusform>%n Element verborgen: %1</numerusform>
            <numerusform>%n Elemente verborgen: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QShortcut</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
</context>
<context>
    <name>Recorder</name>
    <message>
        <source>The display being recorded was disconnected.</source>
        <translation>Der aufgezeichnete Bildschirm wurde getrennt.</translation>
    </message>
    <message>
        <source>The area to record is not on the screen.</source>
        <translation>Der aufzuzeichnende Bereich liegt nicht auf dem Bildschirm.</translation>
    </message>
    <message>
        <source>The display went away during the recording; the movie was finished and kept in %1.</source>
        <translation>Die Anzeige ist während der Aufzeichnung verschwunden; das Video wurde abgeschlossen und in %1 gespeichert.</translation>
    </message>
    <message>
        <source>The display went away during the recording, too soon to keep any of it.</source>
        <translation>Die Anzeige ist während der Aufzeichnung verschwunden, zu früh, um etwas davon zu behalten.</translation>
    </message>
</context>
<context>
    <name>RecordingBorder</name>
    <message>
        <source>Recording area</source>
        <translation>Aufzeichnungsbereich</translation>
    </message>
</context>
<context>
    <name>RecordingPane</name>
    <message>
        <source>Record microphone</source>
        <translation>Mikrofon aufzeichnen</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>Ton:</translation>
    </message>
    <message>
        <source>Record system audio (sound from apps)</source>
        <translation>Systemton aufzeichnen (Ton aus Anwendungen)</translation>
    </message>
    <message>
        <source>Show mouse pointer</source>
        <translation>Mauszeiger zeigen</translation>
    </message>
    <message>
        <source>Video:</source>
        <translation>Video:</translation>
    </message>
    <message>
        <source>30 fps (smaller files)</source>
        <translation>30 fps (kleinere Dateien)</translation>
    </message>
    <message>
        <source>60 fps (smoother)</source>
        <translation>60 fps (flüssiger)</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Recordings are saved as .mov (H.264) in your Recordings folder.</source>
        <translation>Aufzeichnungen werden als .mov (H.264) in Ihrem Ordner für Aufzeichnungen gespeichert.</translation>
    </message>
</context>
<context>
    <name>SavingPane</name>
    <message>
        <source>Choose…</source>
        <translation>Wählen …</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Screenshots:</source>
        <translation>Bildschirmfotos:</translation>
    </message>
    <message>
        <source>Recordings:</source>
        <translation>Aufzeichnungen:</translation>
    </message>
    <message>
        <source>PNG (best quality)</source>
        <translation>PNG (beste Qualität)</translation>
    </message>
    <message>
        <source>JPEG (smaller files)</source>
        <translation>JPEG (kleinere Dateien)</translation>
    </message>
    <message>
        <source>Image format:</source>
        <translation>Bildformat:</translation>
    </message>
    <message>
        <source>JPEG quality:</source>
        <translation>JPEG-Qualität:</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Copying to the clipboard always uses full-quality PNG.</source>
        <translation>In die Zwischenablage wird immer als PNG in voller Qualität kopiert.</translation>
    </message>
    <message>
        <source>Example: %1</source>
        <translation>Beispiel: %1</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Use This Folder</source>
        <translation>Diesen Ordner verwenden</translation>
    </message>
</context>
<context>
    <name>ScrollCaptureSession</name>
    <message>
        <source>Scroll down slowly…</source>
        <translation>Langsam scrollen …</translation>
    </message>
    <message>
        <source>Auto-scroll</source>
        <translation>Automatisch scrollen</translation>
    </message>
    <message>
        <source>Scroll automatically until the end of the page</source>
        <translation>Automatisch bis zum Ende der Seite scrollen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>%1 pt tall</source>
        <translation>%1 pt hoch</translation>
    </message>
    <message>
        <source>Capturing…  %1</source>
        <translation>Aufnahme läuft …  %1</translation>
    </message>
    <message>
        <source>Scroll down slowly…  (%1)</source>
        <translation>Langsam scrollen …  (%1)</translation>
    </message>
    <message>
        <source>Scrolled too fast — scroll back up a little</source>
        <translation>Zu schnell gescrollt – ein wenig zurück nach oben scrollen</translation>
    </message>
    <message>
        <source>Maximum length reached</source>
        <translation>Maximale Länge erreicht</translation>
    </message>
    <message>
        <source>Stop Auto-scroll</source>
        <translation>Automatisches Scrollen beenden</translation>
    </message>
    <message>
        <source>Nothing captured</source>
        <translation>Nichts aufgenommen</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>Cannot connect to the Wayland display %1.</source>
        <translation>Keine Verbindung zur Wayland-Anzeige %1 möglich.</translation>
    </message>
    <message>
        <source>No display for QT_QPA_PLATFORM=%1: its WAYLAND_DISPLAY or DISPLAY is not set.</source>
        <translation>Keine Anzeige für QT_QPA_PLATFORM=%1: WAYLAND_DISPLAY bzw. DISPLAY ist nicht gesetzt.</translation>
    </message>
    <message>
        <source>No display: neither WAYLAND_DISPLAY nor DISPLAY is set (Orvindel needs a Wayland or X11 session).</source>
        <translation>Keine Anzeige: Weder WAYLAND_DISPLAY noch DISPLAY ist gesetzt (Orvindel braucht eine Wayland- oder X11-Sitzung).</translation>
    </message>
</context>
<context>
    <name>SettingsWindowController</name>
    <message>
        <source>Orvindel Settings</source>
        <translation>Orvindel-Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Saving</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufzeichnung</translation>
    </message>
</context>
<context>
    <name>Shortcut</name>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
</context>
<context>
    <name>ShortcutField</name>
    <message>
        <source>Use Ctrl, Alt or Super</source>
        <translation>Strg, Alt oder Super verwenden</translation>
    </message>
    <message>
        <source>Type shortcut…</source>
        <translation>Tastenkürzel drücken …</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keines</translation>
    </message>
</context>
<context>
    <name>ShortcutsPane</name>
    <message>
        <source>Capture full screen</source>
        <translation>Ganzen Bildschirm aufnehmen</translation>
    </message>
    <message>
        <source>Capture area / window</source>
        <translation>Bereich / Fenster aufnehmen</translation>
    </message>
    <message>
        <source>Copy text from area (OCR)</source>
        <translation>Text aus Bereich kopieren (Texterkennung)</translation>
    </message>
    <message>
        <source>Record area</source>
        <translation>Bereich aufzeichnen</translation>
    </message>
    <message>
        <source>Record full screen</source>
        <translation>Ganzen Bildschirm aufzeichnen</translation>
    </message>
    <message>
        <source>Scrolling capture</source>
        <translation>Scrollende Aufnahme</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>This shortcut is already used by the desktop or another app. Pick a different one.</source>
        <translation>Dieses Tastenkürzel wird bereits von der Arbeitsumgebung oder einem anderen Programm verwendet. Wählen Sie ein anderes.</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standard wiederherstellen</translation>
    </message>
    <message>
        <source>Click a shortcut, then press the new keys (include Ctrl, Alt or Super). Press Backspace to remove a shortcut, Esc to cancel. Press a recording or scrolling-capture shortcut again to finish.</source>
        <translation>Klicken Sie auf ein Tastenkürzel und drücken Sie dann die neuen Tasten (mit Strg, Alt oder Super). Rücktaste entfernt ein Tastenkürzel, Esc bricht ab. Ein Kürzel für Aufzeichnung oder scrollende Aufnahme beendet sie beim zweiten Drücken.</translation>
    </message>
    <message>
        <source>Already used</source>
        <translation>Bereits vergeben</translation>
    </message>
    <message>
        <source>This desktop gives Orvindel no global shortcuts: bind the command in its keyboard settings (see below).</source>
        <translation>Dieser Desktop gibt Orvindel keine globalen Tastenkürzel: Belegen Sie den Befehl in seinen Tastatureinstellungen (siehe unten).</translation>
    </message>
    <message>
        <source>%1 is already the shortcut of an action above, so “%2” has none.</source>
        <translation>%1 ist bereits das Tastenkürzel einer Aktion weiter oben, daher hat „%2“ keines.</translation>
    </message>
    <message>
        <source>%1 is already used by the desktop or another app, so “%2” has no shortcut.</source>
        <translation>%1 wird bereits von der Arbeitsumgebung oder einem anderen Programm verwendet, daher hat „%2“ kein Tastenkürzel.</translation>
    </message>
    <message>
        <source>Pick a different one.</source>
        <translation>Wählen Sie ein anderes.</translation>
    </message>
</context>
<context>
    <name>TesseractEngine</name>
    <message>
        <source>the language data %1.traineddata is missing from %2 (Debian package tesseract-ocr-%1)</source>
        <translation>die Sprachdaten %1.traineddata fehlen in %2 (Debian-Paket tesseract-ocr-%1)</translation>
    </message>
    <message>
        <source>the language data in %1 could not be loaded</source>
        <translation>die Sprachdaten in %1 konnten nicht geladen werden</translation>
    </message>
</context>
<context>
    <name>TrayHost</name>
    <message>
        <source>No system tray: run “orvindel settings” or “orvindel --help”</source>
        <translation>Kein Infobereich in der Leiste: „orvindel settings“ oder „orvindel --help“ ausführen</translation>
    </message>
</context>
<context>
    <name>TrayMain</name>
    <message>
        <source>Orvindel is already running.</source>
        <translation>Orvindel läuft bereits.</translation>
    </message>
    <message>
        <source>Orvindel is not running.</source>
        <translation>Orvindel läuft nicht.</translation>
    </message>
    <message>
        <source>Cannot start: %1</source>
        <translation>Start nicht möglich: %1</translation>
    </message>
    <message>
        <source>Cannot start: another Orvindel holds %1 but does not answer</source>
        <translation>Start nicht möglich: Ein anderes Orvindel hält %1, antwortet aber nicht</translation>
    </message>
    <message>
        <source>Orvindel refused &apos;%1&apos;: %2</source>
        <translation>Orvindel hat &apos;%1&apos; abgelehnt: %2</translation>
    </message>
    <message>
        <source>Cannot start: Orvindel is running but did not answer within %1 s</source>
        <translation>Start nicht möglich: Orvindel läuft, hat aber nicht innerhalb von %1 s geantwortet</translation>
    </message>
    <message>
        <source>Orvindel did not answer within %1 s; &apos;%2&apos; was not run</source>
        <translation>Orvindel hat nicht innerhalb von %1 s geantwortet; &apos;%2&apos; wurde nicht ausgeführt</translation>
    </message>
    <message>
        <source>Orvindel holds %1 but does not answer; &apos;%2&apos; was not run</source>
        <translation>Orvindel hält %1, antwortet aber nicht; &apos;%2&apos; wurde nicht ausgeführt</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Stop Recording  %1</source>
        <translation>Aufzeichnung beenden  %1</translation>
    </message>
    <message>
        <source>Capture Area / Window</source>
        <translation>Bereich / Fenster aufnehmen</translation>
    </message>
    <message>
        <source>Capture Full Screen</source>
        <translation>Ganzen Bildschirm aufnehmen</translation>
    </message>
    <message>
        <source>Scrolling Capture…</source>
        <translation>Scrollende Aufnahme …</translation>
    </message>
    <message>
        <source>Copy Text from Area (OCR)</source>
        <translation>Text aus Bereich kopieren (Texterkennung)</translation>
    </message>
    <message>
        <source>Add Background to Captures</source>
        <translation>Hintergrund zu Bildschirmfotos hinzufügen</translation>
    </message>
    <message>
        <source>Show Floating Preview</source>
        <translation>Schwebende Vorschau anzeigen</translation>
    </message>
    <message>
        <source>Record Area…</source>
        <translation>Bereich aufzeichnen …</translation>
    </message>
    <message>
        <source>Record Full Screen</source>
        <translation>Ganzen Bildschirm aufzeichnen</translation>
    </message>
    <message>
        <source>Record Microphone</source>
        <translation>Mikrofon aufzeichnen</translation>
    </message>
    <message>
        <source>Record System Audio</source>
        <translation>Systemton aufzeichnen</translation>
    </message>
    <message>
        <source>Open Screenshots Folder</source>
        <translation>Ordner für Bildschirmfotos öffnen</translation>
    </message>
    <message>
        <source>Open Recordings Folder</source>
        <translation>Ordner für Aufzeichnungen öffnen</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Bei Anmeldung starten</translation>
    </message>
    <message>
        <source>Check Screen Capture…</source>
        <translation>Bildschirmaufnahme prüfen …</translation>
    </message>
    <message>
        <source>Restart Orvindel</source>
        <translation>Orvindel neu starten</translation>
    </message>
    <message>
        <source>Quit Orvindel</source>
        <translation>Orvindel beenden</translation>
    </message>
    <message>
        <source>Screen capture is available</source>
        <translation>Bildschirmaufnahme ist verfügbar</translation>
    </message>
    <message>
        <source>Recording %1</source>
        <translation>Aufzeichnung %1</translation>
    </message>
</context>
<context>
    <name>Verbs</name>
    <message>
        <source>orvindel backdrop IMAGE -o OUT [--style N] [--padding P] [--radius R] [--shadow on|off] [--scale S]
  puts the saved background (or the one the options describe) around IMAGE and writes OUT
  (PNG, or JPEG for .jpg/.jpeg). Styles: -1 none, 0-8 presets, 9 the custom colour.
  Padding (0-160) and radius (0-40) are in points, as in the background panel; S is pixels per
  point (default: the file&apos;s dpi / 72, else 1).</source>
        <translation>orvindel backdrop IMAGE -o OUT [--style N] [--padding P] [--radius R] [--shadow on|off] [--scale S]
  legt den gespeicherten Hintergrund (oder den von den Optionen beschriebenen) um IMAGE und
  schreibt OUT (PNG, oder JPEG bei .jpg/.jpeg). Stile: -1 keiner, 0-8 Vorlagen, 9 die eigene Farbe.
  Rand (0-160) und Radius (0-40) in Punkt, wie im Hintergrundfeld; S ist Pixel pro Punkt
  (Vorgabe: die dpi der Datei / 72, sonst 1).</translation>
    </message>
    <message>
        <source>usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>orvindel defaults read [KEY] | write KEY -bool|-int|-float|-string VALUE | delete KEY</source>
        <translation>orvindel defaults read [KEY] | write KEY -bool|-int|-float|-string VALUE | delete KEY</translation>
    </message>
    <message>
        <source>orvindel ocr IMAGE   (prints the text recognised in IMAGE)</source>
        <translation>orvindel ocr IMAGE   (gibt den in IMAGE erkannten Text aus)</translation>
    </message>
    <message>
        <source>orvindel redact IMAGE [-o OUT] [--json]   (covers private information; OUT defaults to &quot;IMAGE redacted&quot; next to IMAGE)</source>
        <translation>orvindel redact IMAGE [-o OUT] [--json]   (verdeckt private Daten; OUT ist ohne Angabe &quot;IMAGE redacted&quot; neben IMAGE)</translation>
    </message>
    <message>
        <source>orvindel shot [-o FILE]   (the screen under the pointer; .png or .jpg by extension)</source>
        <translation>orvindel shot [-o FILE]   (der Bildschirm unter dem Zeiger; .png oder .jpg nach der Endung)</translation>
    </message>
    <message>
        <source>orvindel stitch FRAME… -o OUT [--scale S] [--ignore-right PX]
  FRAME…            frames of one region, top of the page first, as it scrolled down
  -o, --output OUT  the stitched image (.png, or .jpg/.jpeg)
  --scale S         pixels per point of the frames (default 1)
  --ignore-right PX right-edge columns not matched, e.g. a scroll bar (default 24 × scale)</source>
        <translation>orvindel stitch FRAME… -o OUT [--scale S] [--ignore-right PX]
  FRAME…            Bilder eines Bereichs, oberes Seitenende zuerst, wie nach unten gescrollt
  -o, --output OUT  das zusammengesetzte Bild (.png, oder .jpg/.jpeg)
  --scale S         Pixel pro Punkt der Bilder (Vorgabe 1)
  --ignore-right PX nicht verglichene Spalten am rechten Rand, z. B. eine Bildlaufleiste
                    (Vorgabe 24 × Skalierung)</translation>
    </message>
    <message>
        <source>%1: %2, %3 px tall</source>
        <translation>%1: %2, %3 px hoch</translation>
    </message>
    <message numerus="yes">
        <source>Maximum length reached: the last %n frame(s) are left out.</source>
        <translation>
            <numerusform>Maximale Länge erreicht: das letzte Bild wird ausgelassen.</numerusform>
            <numerusform>Maximale Länge erreicht: die letzten %n Bilder werden ausgelassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>capture the screen under the pointer to a file</source>
        <translation>den Bildschirm unter dem Zeiger in eine Datei aufnehmen</translation>
    </message>
    <message>
        <source>read, write or delete a preference</source>
        <translation>eine Einstellung lesen, schreiben oder löschen</translation>
    </message>
    <message>
        <source>print the text recognised in an image</source>
        <translation>den in einem Bild erkannten Text ausgeben</translation>
    </message>
    <message>
        <source>cover private information in an image</source>
        <translation>private Daten in einem Bild verdecken</translation>
    </message>
    <message>
        <source>stitch scrolled frames into one tall image</source>
        <translation>gescrollte Bilder zu einem hohen Bild zusammensetzen</translation>
    </message>
    <message>
        <source>put a background around an image</source>
        <translation>einen Hintergrund um ein Bild legen</translation>
    </message>
    <message>
        <source>orvindel                 start the tray program (once per user and display)
orvindel %1
                         ask the running tray program to do that (starting it if needed)
verbs:
</source>
        <translation>orvindel                 das Programm im Infobereich starten (einmal je Benutzer und Anzeige)
orvindel %1
                         das laufende Programm darum bitten (und es bei Bedarf starten)
Befehle:
</translation>
    </message>
    <message>
        <source>run &apos;orvindel VERB --help&apos; for the options of a verb, &apos;orvindel --version&apos; for the version</source>
        <translation>&apos;orvindel VERB --help&apos; zeigt die Optionen eines Befehls, &apos;orvindel --version&apos; die Version</translation>
    </message>
    <message>
        <source>usage: orvindel [VERB [ARGS]]</source>
        <translation>Aufruf: orvindel [VERB [ARGS]]</translation>
    </message>
    <message>
        <source>usage: orvindel %1   (takes no arguments)</source>
        <translation>Aufruf: orvindel %1   (ohne Argumente)</translation>
    </message>
    <message>
        <source>Not enough memory to frame %1.</source>
        <translation>Nicht genug Speicher, um %1 mit dem Hintergrund zu versehen.</translation>
    </message>
    <message>
        <source>Cannot write %1: the name must end in .png, .jpg or .jpeg.</source>
        <translation>%1 kann nicht geschrieben werden: Der Name muss auf .png, .jpg oder .jpeg enden.</translation>
    </message>
    <message>
        <source>The output %1 would replace the input; choose another name.</source>
        <translation>Die Ausgabe %1 würde die Eingabe ersetzen; wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>The key &apos;%1&apos; is not set.</source>
        <translation>Der Schlüssel &apos;%1&apos; ist nicht gesetzt.</translation>
    </message>
    <message>
        <source>Text recognition is unavailable: %1</source>
        <translation>Texterkennung nicht verfügbar: %1</translation>
    </message>
    <message>
        <source>Text recognition failed: %1</source>
        <translation>Texterkennung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Cannot look for private information: %1</source>
        <translation>Suche nach privaten Daten nicht möglich: %1</translation>
    </message>
    <message>
        <source>No screen to capture.</source>
        <translation>Kein Bildschirm zum Aufnehmen.</translation>
    </message>
    <message>
        <source>The screen could not be captured.</source>
        <translation>Der Bildschirm konnte nicht aufgenommen werden.</translation>
    </message>
    <message>
        <source>Nothing captured: the frames could not be stitched.</source>
        <translation>Nichts aufgenommen: Die Bilder konnten nicht zusammengesetzt werden.</translation>
    </message>
    <message>
        <source>a %1 of %2 points is more than the %3 the background panel allows; %3 is used.</source>
        <translation>ein %1 von %2 Punkt ist mehr als die %3, die das Hintergrundfeld erlaubt; %3 wird verwendet.</translation>
    </message>
    <message>
        <source>missing IMAGE</source>
        <translation>IMAGE fehlt</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>missing -o OUT</source>
        <translation>-o OUT fehlt</translation>
    </message>
    <message>
        <source>--style needs a number from -1 to 9</source>
        <translation>--style braucht eine Zahl von -1 bis 9</translation>
    </message>
    <message>
        <source>--%1 needs a number of points from 0</source>
        <translation>--%1 braucht einen Wert in Punkt ab 0</translation>
    </message>
    <message>
        <source>--shadow needs on or off</source>
        <translation>--shadow braucht on oder off</translation>
    </message>
    <message>
        <source>--scale needs a number above 0 and at most 16</source>
        <translation>--scale braucht eine Zahl über 0 und höchstens 16</translation>
    </message>
    <message>
        <source>padding</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>missing read, write or delete</source>
        <translation>read, write oder delete fehlt</translation>
    </message>
    <message>
        <source>-%1 belongs to write</source>
        <translation>-%1 gehört zu write</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid %2 value; nothing was written</source>
        <translation>&apos;%1&apos; ist kein gültiger Wert für %2; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>wrong arguments</source>
        <translation>falsche Argumente</translation>
    </message>
    <message>
        <source>no image given</source>
        <translation>kein Bild angegeben</translation>
    </message>
    <message>
        <source>expected one image</source>
        <translation>genau ein Bild erwartet</translation>
    </message>
    <message>
        <source>No text found</source>
        <translation>Kein Text gefunden</translation>
    </message>
    <message>
        <source>No private info found</source>
        <translation>Keine privaten Daten gefunden</translation>
    </message>
    <message>
        <source>--scale wants a number above 0 and at most 16, not &apos;%1&apos;</source>
        <translation>--scale braucht eine Zahl über 0 und höchstens 16, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--ignore-right wants a pixel count, not &apos;%1&apos;</source>
        <translation>--ignore-right braucht eine Anzahl Pixel, nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>no output file: give -o OUT</source>
        <translation>keine Ausgabedatei: -o OUT angeben</translation>
    </message>
    <message>
        <source>no frames to stitch</source>
        <translation>keine Bilder zum Zusammensetzen</translation>
    </message>
    <message>
        <source>%1: skipped, %2×%3 px is not the first frame&apos;s %4×%5 px.</source>
        <translation>%1: übersprungen, %2×%3 px ist nicht die Größe des ersten Bildes (%4×%5 px).</translation>
    </message>
    <message>
        <source>unknown verb &apos;%1&apos;</source>
        <translation>unbekannter Befehl &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Maximum length reached: %1 is cut to its top %2 of %3 rows.</source>
        <translation>Maximale Länge erreicht: von %1 bleiben die obersten %2 von %3 Zeilen.</translation>
    </message>
</context>
<context>
    <name>VideoEncoder</name>
    <message>
        <source>The H.264 encoder (libx264) is not available in this FFmpeg.</source>
        <translation>Der H.264-Encoder (libx264) ist in diesem FFmpeg nicht verfügbar.</translation>
    </message>
    <message>
        <source>Not enough memory for the video encoder.</source>
        <translation>Nicht genug Speicher für den Video-Encoder.</translation>
    </message>
    <message>
        <source>Cannot start the H.264 encoder: %1</source>
        <translation>Der H.264-Encoder kann nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>Not enough memory for a video frame.</source>
        <translation>Nicht genug Speicher für ein Videobild.</translation>
    </message>
    <message>
        <source>Cannot convert the screen picture for the video encoder.</source>
        <translation>Das Bildschirmbild kann nicht für den Video-Encoder umgewandelt werden.</translation>
    </message>
    <message>
        <source>The H.264 encoder failed: %1</source>
        <translation>Der H.264-Encoder ist fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>WaylandServices</name>
    <message>
        <source>Screen capture needs the compositor&apos;s wlroots screen-copy protocol, which this Wayland session does not offer, and there is no desktop portal (org.freedesktop.portal.Screenshot) either: install xdg-desktop-portal and your desktop&apos;s portal backend.</source>
        <translation>Die Bildschirmaufnahme braucht das wlroots-Protokoll screen-copy des Compositors, das diese Wayland-Sitzung nicht bietet, und es gibt auch kein Desktop-Portal (org.freedesktop.portal.Screenshot): Installieren Sie xdg-desktop-portal und das Portal-Backend Ihrer Arbeitsumgebung.</translation>
    </message>
    <message>
        <source>Recording the screen needs the desktop portal&apos;s ScreenCast interface (org.freedesktop.portal.ScreenCast) or a compositor with the wlroots screen-copy protocol; this Wayland session offers neither.</source>
        <translation>Die Aufzeichnung des Bildschirms braucht die ScreenCast-Schnittstelle des Desktop-Portals (org.freedesktop.portal.ScreenCast) oder einen Compositor mit dem wlroots-Protokoll screen-copy; diese Wayland-Sitzung bietet keins von beiden.</translation>
    </message>
    <message>
        <source>Automatic scrolling is not available in this Wayland session: scroll the page yourself, Orvindel stitches what it sees.</source>
        <translation>Automatisches Scrollen ist in dieser Wayland-Sitzung nicht verfügbar: Scrollen Sie die Seite selbst, Orvindel setzt zusammen, was es sieht.</translation>
    </message>
    <message>
        <source>in ~/.config/sway/config: bindsym Ctrl+Shift+2 exec orvindel area</source>
        <translation>in ~/.config/sway/config: bindsym Ctrl+Shift+2 exec orvindel area</translation>
    </message>
    <message>
        <source>Settings → Keyboard → View and Customize Shortcuts → Custom Shortcuts → +, command: orvindel area</source>
        <translation>Einstellungen → Tastatur → Tastenkürzel anzeigen und anpassen → Eigene Tastenkürzel → +, Befehl: orvindel area</translation>
    </message>
    <message>
        <source>System Settings → Shortcuts → Add New → Command or Script, command: orvindel area</source>
        <translation>Systemeinstellungen → Kurzbefehle → Neu hinzufügen → Befehl oder Skript, Befehl: orvindel area</translation>
    </message>
    <message>
        <source>a shortcut in your desktop&apos;s keyboard settings that runs: orvindel area</source>
        <translation>ein Tastenkürzel in den Tastatureinstellungen Ihres Desktops, das Folgendes ausführt: orvindel area</translation>
    </message>
    <message>
        <source>This desktop gives Orvindel no global shortcuts. Bind the commands in its keyboard settings instead: orvindel full, area, ocr, record-area, record-screen and scroll. For example, %1. Settings → Shortcuts keeps this note.</source>
        <translation>Dieser Desktop gibt Orvindel keine globalen Tastenkürzel. Belegen Sie stattdessen die Befehle in seinen Tastatureinstellungen: orvindel full, area, ocr, record-area, record-screen und scroll. Zum Beispiel %1. Einstellungen → Tastenkürzel behält diesen Hinweis.</translation>
    </message>
</context>
<context>
    <name>WlrScreenGrabber</name>
    <message>
        <source>Cannot connect to the Wayland display.</source>
        <translation>Keine Verbindung zur Wayland-Anzeige möglich.</translation>
    </message>
    <message>
        <source>The compositor does not offer the screen-copy protocol.</source>
        <translation>Der Compositor bietet das Protokoll screen-copy nicht an.</translation>
    </message>
    <message>
        <source>The compositor reports no outputs.</source>
        <translation>Der Compositor meldet keine Bildschirme.</translation>
    </message>
    <message>
        <source>The connection to the Wayland compositor was lost.</source>
        <translation>Die Verbindung zum Wayland-Compositor ist abgebrochen.</translation>
    </message>
    <message>
        <source>The compositor refused to copy the screen.</source>
        <translation>Der Compositor hat das Kopieren des Bildschirms abgelehnt.</translation>
    </message>
    <message>
        <source>The compositor offers the screen in an unsupported pixel format (%1).</source>
        <translation>Der Compositor liefert den Bildschirm in einem nicht unterstützten Pixelformat (%1).</translation>
    </message>
    <message>
        <source>No memory to copy the screen into.</source>
        <translation>Kein Speicher frei, um den Bildschirm zu kopieren.</translation>
    </message>
    <message>
        <source>The compositor could not copy the screen.</source>
        <translation>Der Compositor konnte den Bildschirm nicht kopieren.</translation>
    </message>
    <message>
        <source>The area to capture is empty.</source>
        <translation>Der aufzunehmende Bereich ist leer.</translation>
    </message>
    <message>
        <source>The area to capture lies on no output.</source>
        <translation>Der aufzunehmende Bereich liegt auf keinem Bildschirm.</translation>
    </message>
</context>
<context>
    <name>X11Display</name>
    <message>
        <source>No display: DISPLAY is not set (Orvindel needs an X11 session).</source>
        <translation>Keine Anzeige: DISPLAY ist nicht gesetzt (Orvindel braucht eine X11-Sitzung).</translation>
    </message>
    <message>
        <source>Cannot open the X display %1.</source>
        <translation>Die X-Anzeige %1 kann nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>X11ScreenGrabber</name>
    <message>
        <source>X error %1 (request %2)</source>
        <translation>X-Fehler %1 (Anfrage %2)</translation>
    </message>
    <message>
        <source>No X display is set (DISPLAY is empty).</source>
        <translation>Keine X-Anzeige gesetzt (DISPLAY ist leer).</translation>
    </message>
    <message>
        <source>Cannot connect to the X display %1.</source>
        <translation>Keine Verbindung zur X-Anzeige %1 möglich.</translation>
    </message>
    <message>
        <source>The X screen has colour depth %1; only 24 and 32 are supported.</source>
        <translation>Der X-Bildschirm hat die Farbtiefe %1; nur 24 und 32 werden unterstützt.</translation>
    </message>
    <message>
        <source>Screen grab failed: %1</source>
        <translation>Bildschirmaufnahme fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Not enough memory for a screen image.</source>
        <translation>Nicht genug Speicher für ein Bildschirmbild.</translation>
    </message>
    <message>
        <source>The X display went away.</source>
        <translation>Die Verbindung zur X-Anzeige ist verloren gegangen.</translation>
    </message>
    <message>
        <source>no reply</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>Screen grab returned too little data.</source>
        <translation>Die Bildschirmaufnahme hat zu wenige Daten geliefert.</translation>
    </message>
    <message>
        <source>The area to grab is empty.</source>
        <translation>Der aufzunehmende Bereich ist leer.</translation>
    </message>
</context>
</TS>
